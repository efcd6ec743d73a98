/*
 * Rewords a library message meant for the command line into the window's terms. Each listed phrase
 * is first replaced by the words of the matching control, in list order. Then every remaining
 * "--name" becomes "the name setting".
 */
#include "study/window_wording.h"

#include <QRegularExpression>
#include <array>
#include <utility>

namespace velmora::study {
namespace {

// Longer phrases first: each is replaced before a shorter one inside it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kPhrases = {{
    {"--correlation-type auto would take", "Automatic would take"},
    {"--correlation-type auto:", "Automatic:"},
    {"(use --correlation-type pearson)", "(choose Pearson correlations)"},
    {"(use --correlation-type polychoric)", "(choose polychoric correlations)"},
    {"--missing listwise", "listwise"},
    {"--missing pairwise", "pairwise"},
    {"Mark such cells as missing with --missing-code", "Mark such cells as missing with a missing code"},
    {"give --missing-code", "add the missing code"},
    {"out with --exclude", "out by unticking it:"},
    {"left out by --exclude", "left out (unticked)"},
    {"give --no-header if the file has none", "the window reads files that have one"},
    {"give fewer --threads, or --reference normal", "choose normal reference data"},
    {"too few for --reference permutation", "too few for permuted reference data"},
    {"too few for --reference resample", "too few for resampled reference data"},
    {"--reference normal", "normal reference data"},
    {"--kind components or both", "components or both kinds"},
}};

}  // namespace

QString WindowWords(std::string_view message) {
  QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  // Replaces every case-sensitive occurrence. Order matters: "--reference normal" also sits inside
  // "give fewer --threads, or --reference normal", so the longer phrase must be replaced first or
  // it would no longer match.
  for (const auto& [option, words] : kPhrases) {
    text.replace(QString::fromUtf8(option.data(), static_cast<qsizetype>(option.size())),
                 QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size())));
  }
  // Any option not in the list above: its name in plain words.
  static const QRegularExpression kOption(QStringLiteral("--([a-z]+(?:-[a-z]+)*)"));
  // Matches again from the start after each rewrite. The loop ends because the new words contain
  // no "--", so each pass removes one option until none are left.
  for (QRegularExpressionMatch match = kOption.match(text); match.hasMatch(); match = kOption.match(text)) {
    QString name = match.captured(1);
    name.replace(QLatin1Char('-'), QLatin1Char(' '));
    // For example, "--no-header" becomes "the no header setting".
    text.replace(match.capturedStart(), match.capturedLength(), QStringLiteral("the %1 setting").arg(name));
  }
  return text;
}

}  // namespace velmora::study
