/*
 * The results panel of a study holds the answer sentence, the scree plot, a titled table per kind,
 * other criteria, notes, and the methods paragraph with a copy button. showStudy always begins
 * with clear, which deletes the previous tables and hides every section, so each study replaces
 * the last. Sections then show only when they have content. showStatus sets the status line
 * independently of both.
 */
#include "study/results_panel.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "report/answer_sentence.h"
#include "report/data_report.h"
#include "report/reference_wording.h"
#include "report/report_terms.h"
#include "study/kind_table.h"
#include "study/window_wording.h"
#include "studyoutput/scree_view.h"

namespace velmora::study {
namespace {

// The answer is drawn at 1.6 times the label's font size, and in bold.
constexpr double kAnswerScale = 1.6;

QLabel* WrappedLabel(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setAccessibleName(name);
  return label;
}

// Lines as a list, each in the window's words.
QString Bulleted(const std::vector<std::string>& lines) {
  QString text;
  for (const std::string& line : lines)
    text += QStringLiteral("• ") + WindowWords(line).toHtmlEscaped() + QStringLiteral("<br>");
  return text;
}

}  // namespace

ResultsPanel::ResultsPanel(QWidget* parent)
    : QWidget(parent),
      status_(WrappedLabel(this, tr("Status"))),
      answer_(WrappedLabel(this, tr("Answer"))),
      plot_(new studyoutput::ScreeView(this)),
      tables_(new QWidget(this)),
      criteria_(WrappedLabel(this, tr("Other criteria"))),
      notes_(WrappedLabel(this, tr("Notes and warnings"))),
      methodsTitle_(new QLabel(tr("Methods"), this)),
      methods_(new QPlainTextEdit(this)),
      copy_(new QPushButton(tr("Cop&y"), this)) {
  QFont large = answer_->font();
  large.setPointSizeF(large.pointSizeF() * kAnswerScale);
  large.setBold(true);
  answer_->setFont(large);
  status_->hide();
  // The layout is installed on tables_ here; showStudy fills it and clear empties it, both through
  // tables_->layout().
  new QVBoxLayout(tables_);
  tables_->layout()->setContentsMargins(0, 0, 0, 0);
  notes_->setTextFormat(Qt::RichText);
  criteria_->setTextFormat(Qt::RichText);
  methods_->setReadOnly(true);
  methods_->setTabChangesFocus(true);
  methods_->setAccessibleName(tr("Methods paragraph"));
  methods_->setMinimumHeight(100);
  copy_->setAccessibleName(tr("Copy the methods paragraph"));
  QFont bold = methodsTitle_->font();
  bold.setBold(true);
  methodsTitle_->setFont(bold);
  auto* methodsRow = new QHBoxLayout;
  methodsRow->addWidget(methodsTitle_, 1);
  methodsRow->addWidget(copy_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(status_);
  layout->addWidget(answer_);
  layout->addWidget(plot_);
  layout->addWidget(tables_);
  layout->addWidget(criteria_);
  layout->addWidget(notes_);
  layout->addLayout(methodsRow);
  layout->addWidget(methods_);
  layout->addStretch(1);
  connect(copy_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(methods_->toPlainText()); });
  // The panel starts with every result section hidden.
  clear();
}

void ResultsPanel::showStudy(const analysis::StudyResult& study, const QString& source) {
  clear();
  answer_->setText(QString::fromStdString(report::AnswerSentence(study)));
  plot_->showStudy(study, source);
  plot_->show();
  for (const analysis::KindResult& kind : study.kinds) {
    auto* title = new QLabel(tr("%1s").arg(QString::fromStdString(report::Unit(kind.kind))), tables_);
    QString heading = title->text();
    // The unit gets an "s" and a capital first letter: a unit "factor" would give the heading
    // "Factors".
    heading[0] = heading[0].toUpper();
    title->setText(QStringLiteral("<b>%1</b>").arg(heading));
    tables_->layout()->addWidget(title);
    tables_->layout()->addWidget(new KindTable(study, kind, tables_));
  }
  QString criteria;
  for (const criteria::CriterionResult& result : study.criteria) {
    // A criterion without a count shows "no decision" instead of a number.
    const QString count = result.retain ? QString::number(*result.retain) : tr("no decision");
    criteria += QStringLiteral("%1: %2").arg(QString::fromStdString(result.name).toHtmlEscaped(), count);
    if (!result.note.empty())
      criteria += QStringLiteral(" (") + WindowWords(result.note).toHtmlEscaped() + ')';
    criteria += QStringLiteral("<br>");
  }
  if (!criteria.isEmpty()) criteria_->setText(tr("<b>Other criteria</b><br>") + criteria);
  // The criteria section stays hidden when no criterion was reported.
  criteria_->setVisible(!criteria.isEmpty());
  // Without data, the notes stay hidden as clear left them.
  if (study.data) {
    QString notes = Bulleted(report::DataWarnings(*study.data)) + Bulleted(report::DataNotes(*study.data)) +
                    Bulleted(report::CorrelationNotes(*study.data));
    if (!notes.isEmpty()) notes_->setText(tr("<b>Notes</b><br>") + notes);
    notes_->setVisible(!notes.isEmpty());
  }
  methods_->setPlainText(QString::fromStdString(report::MethodsParagraph(study)));
  methodsTitle_->show();
  methods_->show();
  copy_->show();
}

QWidgetList ResultsPanel::focusOrder() const {
  QWidgetList order;
  // Only the tables take focus, not their titles; the methods text and the copy button follow
  // them.
  for (KindTable* table : tables_->findChildren<KindTable*>(Qt::FindDirectChildrenOnly)) order << table;
  return order << methods_ << copy_;
}

void ResultsPanel::clear() {
  answer_->clear();
  // takeAt(0) detaches items until the layout is empty. Deleting each item's widget removes the
  // titles and tables themselves, not just their places in the layout.
  while (QLayoutItem* item = tables_->layout()->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  plot_->clear();
  plot_->hide();
  criteria_->hide();
  notes_->hide();
  methods_->clear();
  methodsTitle_->hide();
  methods_->hide();
  copy_->hide();
}

void ResultsPanel::showStatus(const QString& status) {
  status_->setText(status);
  // An empty status hides the line.
  status_->setVisible(!status.isEmpty());
}

}  // namespace velmora::study
