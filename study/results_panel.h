#pragma once

#include <QWidget>

#include "analysis/study/study_result.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace velmora::studyoutput {
class ScreeView;
}

namespace velmora::study {

// The results of a study, the answer first: one sentence in large type,
// then the scree plot, the table per kind, the criteria asked for, the notes and
// warnings on the data, and the methods paragraph with a button that copies
// it.
class ResultsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ResultsPanel(QWidget* parent = nullptr);

  // `source` names the data in the plot's caption: "'bfi.sav'".
  void showStudy(const analysis::StudyResult& study, const QString& source);
  void clear();
  // A line above the answer: why the result shown is not of the settings shown.
  void showStatus(const QString& status);

  // The controls in the order Tab visits them: the tables, the methods and Copy.
  QWidgetList focusOrder() const;

 private:
  QLabel* status_;
  QLabel* answer_;
  studyoutput::ScreeView* plot_;
  QWidget* tables_;
  QLabel* criteria_;
  QLabel* notes_;
  QLabel* methodsTitle_;
  QPlainTextEdit* methods_;
  QPushButton* copy_;
};

}  // namespace velmora::study
