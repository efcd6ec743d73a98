#pragma once

#include <QTableWidget>

#include "analysis/study/study_result.h"

namespace velmora::study {

// The table of one kind of a study: per position the actual eigenvalue,
// the random mean, the percentile and whether it is retained (by the
// percentile rule), with the decimals of the command line's text report.
class KindTable : public QTableWidget {
  Q_OBJECT

 public:
  KindTable(const analysis::StudyResult& study, const analysis::KindResult& kind, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 private:
  // Every row and column at its size, with the header and the frame.
  QSize ContentSize() const;
};

}  // namespace velmora::study
