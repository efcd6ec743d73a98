/*
 * Builds the one-sentence answer of a study from the count that each kind retains by the
 * percentile rule.
 */
#include "study/answer_sentence.h"

#include <QStringList>

#include "report/report_terms.h"
#include "report/text_format.h"

namespace velmora::study {

QString AnswerSentence(const analysis::StudyResult& study) {
  QStringList counts;
  for (const analysis::KindResult& kind : study.kinds) {
    const int count = kind.retainedByPercentile;
    const std::string unit = report::Unit(kind.kind);
    // The plural depends on the count alone: a count of 1 takes no "s", and any other count, 0
    // included, takes one.
    counts << QStringLiteral("%1 %2%3").arg(count).arg(QString::fromStdString(unit),
                                                       count == 1 ? QString() : QStringLiteral("s"));
  }
  // The kinds are joined with " and " in the order of study.kinds.
  return QStringLiteral("Retain %1 (%2 percentile rule)")
      .arg(counts.join(QStringLiteral(" and ")),
           QString::fromStdString(report::PercentileOrdinal(study.settings.percentile)));
}

}  // namespace velmora::study
