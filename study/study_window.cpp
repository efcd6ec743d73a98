/*
 * Main window tying the data panel, settings panel and results panel to a StudyRunner. Every
 * change in a panel cancels the run in progress and restarts the single-shot pause_ timer; its
 * timeout starts a run that may wait for Run, while Run and Ctrl+R start one that always analyses.
 * The runner's signals update the panels, and progressTimer_ polls its progress while a run is
 * going. study_ holds the last result shown, which print and export use and which stays on screen
 * when a later run is refused or cancelled. Geometry and splitter sizes are kept in QSettings on
 * close.
 */
#include "study/study_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "study/data_files.h"
#include "study/data_panel.h"
#include "study/results_panel.h"
#include "study/settings_panel.h"
#include "study/study_outputs.h"
#include "study/study_runner.h"

namespace velmora::study {
namespace {

// The pause after typing before the study runs again: long enough to take
// in a few keystrokes, short enough to feel live. A choice made at once (a
// box ticked, an item chosen) runs at once.
constexpr int kTypingPauseMs = 300;
// How often the progress bar asks the runner where it stands.
constexpr int kProgressPollMs = 100;
constexpr int kQuietMs = 400;  // a run shows its progress once it has taken this long
// Resolution of the progress bar: a fraction of 0.5 shows as 500.
constexpr int kProgressSteps = 1000;
const QString kGeometryKey = QStringLiteral("studyWindow/geometry");
const QString kSplitterKey = QStringLiteral("studyWindow/splitter");

// Wraps a panel so it scrolls, resizing it to the area's width.
QScrollArea* Scrolled(QWidget* inside) {
  auto* area = new QScrollArea;
  area->setWidget(inside);
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  return area;
}

// Rounds to whole seconds, at least 1, under a minute: 0.4 s reads "About 1 s left"; 150 s reads
// "About 3 min left", as qRound(2.5) is 3.
QString RemainingText(double seconds) {
  if (seconds < 0) return QObject::tr("Working…");
  if (seconds < 60) return QObject::tr("About %1 s left").arg(qMax(1, qRound(seconds)));
  return QObject::tr("About %1 min left").arg(qRound(seconds / 60));
}

}  // namespace

// The panels and controls are made without a parent and reparented when added to the layouts
// below.
StudyWindow::StudyWindow(QWidget* parent)
    : QMainWindow(parent),
      data_(new DataPanel),
      settings_(new SettingsPanel),
      results_(new ResultsPanel),
      runner_(new StudyRunner(this)),
      progress_(new QProgressBar),
      remaining_(new QLabel),
      run_(new QPushButton(tr("&Run"))),
      cancel_(new QPushButton(tr("Cancel"))),
      pause_(new QTimer(this)),
      progressTimer_(new QTimer(this)) {
  setWindowTitle(tr("Velmora Study"));
  setAcceptDrops(true);
  buildMenus();

  auto* left = new QWidget;
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->addWidget(data_, 1);
  leftLayout->addWidget(settings_);
  auto* splitter = new QSplitter(Qt::Horizontal);
  QScrollArea* leftArea = Scrolled(left);
  // The choices are never cut off at the side: they scroll up and down only.
  leftArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Wide enough for the panels and a vertical scroll bar side by side, so nothing hides behind the
  // bar.
  leftArea->setMinimumWidth(left->minimumSizeHint().width() +
                            leftArea->verticalScrollBar()->sizeHint().width());
  splitter->addWidget(leftArea);
  splitter->addWidget(Scrolled(results_));
  splitter->setStretchFactor(0, 2);
  splitter->setStretchFactor(1, 3);
  splitter->setObjectName(QStringLiteral("panels"));
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->addWidget(splitter, 1);
  layout->addWidget(buildControls());
  setCentralWidget(central);

  // Single-shot, so a burst of changes leads to one run once the pause ends.
  pause_->setSingleShot(true);
  connect(pause_, &QTimer::timeout, this, [this] { startRun(false); });
  progressTimer_->setInterval(kProgressPollMs);
  connect(progressTimer_, &QTimer::timeout, this, &StudyWindow::showProgress);
  // A pause of 0 still goes through the timer, so the run starts on the next turn of the event
  // loop, after the cancel.
  connect(data_, &DataPanel::changed, this, [this] { choicesChanged(0); });
  connect(settings_, &SettingsPanel::changed, this, [this] { choicesChanged(0); });
  connect(settings_, &SettingsPanel::edited, this, [this] { choicesChanged(kTypingPauseMs); });
  connect(runner_, &StudyRunner::overviewRead, this, [this](const DataOverview& overview) {
    data_->showOverview(overview);
    // An empty reason hides the line under the correlation list.
    settings_->showTypeReason(
        overview.typeReason.empty()
            ? QString()
            : tr("Automatic takes %1 correlations: %2.")
                  .arg(QString::fromStdString(std::string(analysis::CorrelationTypeName(overview.type))),
                       QString::fromStdString(overview.typeReason)));
  });
  connect(runner_, &StudyRunner::finished, this, &StudyWindow::showStudy);
  connect(runner_, &StudyRunner::refused, this, &StudyWindow::showRefusal);
  connect(runner_, &StudyRunner::missingChoiceNeeded, this, [this] {
    results_->showStatus(tr("The file has missing values: choose listwise or pairwise in the data panel."));
  });
  connect(runner_, &StudyRunner::runNeeded, this, [this] {
    results_->showStatus(tr("These settings take a while: press Run (Ctrl+R) to analyse."));
  });
  connect(runner_, &StudyRunner::cancelled, this, [this] {
    if (pause_->isActive()) return;  // a change stopped it: the run it asks for follows
    results_->showStatus(study_ ? tr("Cancelled: the result shown is from before.") : tr("Cancelled."));
  });
  connect(runner_, &StudyRunner::stopped, this, [this] { setRunning(false); });

  const QSettings stored;
  // With nothing stored, the window takes 1100 by 760, cut down to the screen, or to 1024 by 768
  // when no screen is known.
  if (!restoreGeometry(stored.value(kGeometryKey).toByteArray())) {
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableSize()
                                                          : QSize(1024, 768);
    resize(qMin(1100, screen.width()), qMin(760, screen.height()));
  }
  if (!splitter->restoreState(stored.value(kSplitterKey).toByteArray())) {
    // With nothing stored, the left side gets just its minimum width and the results the rest.
    splitter->setSizes({leftArea->minimumWidth(), width() - leftArea->minimumWidth()});
  }
  // Sets buttons and menu items for the no-file, no-study state.
  setRunning(false);
  chainFocus();
  results_->showStatus(
      tr("Open a data file (File > Open, Ctrl+O, or drop it on the window) to see how many "
         "components and factors to retain."));
}

StudyWindow::~StudyWindow() = default;

// Print and every export go into outputActions_, which setRunning and showStudy enable only while
// a study is shown.
void StudyWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open…"), QKeySequence::Open, this, &StudyWindow::chooseFile);
  recent_ = file->addMenu(tr("Open &Recent"));
  connect(recent_, &QMenu::aboutToShow, this, &StudyWindow::fillRecentMenu);
  fillRecentMenu();
  file->addSeparator();
  outputActions_ << file->addAction(tr("&Print…"), QKeySequence::Print, this,
                                    [this] { PrintWithDialog(this, exported()); });
  QMenu* exports = file->addMenu(tr("E&xport"));
  const std::pair<QString, studyoutput::ExportForm> forms[] = {
      {tr("&PDF Report…"), studyoutput::ExportForm::ReportPdf},
      {tr("&SVG Plot…"), studyoutput::ExportForm::PlotSvg},
      {tr("P&NG Plot…"), studyoutput::ExportForm::PlotPng},
      {tr("&CSV Results…"), studyoutput::ExportForm::ResultsCsv},
      {tr("&JSON Results…"), studyoutput::ExportForm::ResultsJson},
  };
  for (const auto& [label, form] : forms)
    outputActions_ << exports->addAction(label, this, [this, form = form] { exportAs(form); });
  outputActions_ << exports->menuAction();
  file->addSeparator();
  // A new window is owned by nobody and deletes itself once closed.
  file->addAction(tr("&New Window"), QKeySequence::New, this, [] {
    auto* window = new StudyWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
  });
  file->addAction(tr("&Close"), QKeySequence::Close, this, &QWidget::close);
  file->addSeparator();
  QAction* quit =
      file->addAction(tr("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), qApp, &QApplication::closeAllWindows);
  quit->setMenuRole(QAction::QuitRole);

  QMenu* analysis = menuBar()->addMenu(tr("&Analysis"));
  runAction_ = analysis->addAction(tr("&Run"), QKeySequence(Qt::CTRL | Qt::Key_R), this, &StudyWindow::run);
  cancelAction_ =
      analysis->addAction(tr("&Cancel"), QKeySequence(Qt::Key_Escape), runner_, &StudyRunner::cancel);
}

QWidget* StudyWindow::buildControls() {
  auto* controls = new QWidget;
  auto* row = new QHBoxLayout(controls);
  row->setContentsMargins(0, 0, 0, 0);
  progress_->setRange(0, kProgressSteps);
  progress_->setAccessibleName(tr("Progress"));
  remaining_->setAccessibleName(tr("Time left"));
  run_->setAccessibleName(tr("Run the analysis"));
  run_->setToolTip(tr("Run the analysis (Ctrl+R)"));
  cancel_->setAccessibleName(tr("Cancel the analysis"));
  cancel_->setToolTip(tr("Cancel the analysis (Esc)"));
  row->addWidget(progress_, 1);
  row->addWidget(remaining_);
  row->addStretch();
  row->addWidget(run_);
  row->addWidget(cancel_);
  connect(run_, &QPushButton::clicked, this, &StudyWindow::run);
  connect(cancel_, &QPushButton::clicked, runner_, &StudyRunner::cancel);
  return controls;
}

void StudyWindow::chooseFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, tr("Open a Data File"), LastFolder(), DataFileFilter());
  if (!path.isEmpty()) openFile(path);
}

// Refilled each time the menu opens, so it follows files opened in any window; labels read "&1
// bfi.sav" with the full path as the tooltip.
void StudyWindow::fillRecentMenu() {
  recent_->clear();
  const QStringList files = RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    const QString& path = files[i];
    const QString label = QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName());
    QAction* action = recent_->addAction(label, this, [this, path] { openFile(path); });
    action->setToolTip(path);
  }
  recent_->setEnabled(!files.isEmpty());
}

// Drops the old study and status first, so nothing from the previous file stays on screen;
// stopping the pause keeps a pending run of the old choices from starting as well.
void StudyWindow::openFile(const QString& path, std::optional<input::MissingRule> missing) {
  path_ = path;
  study_.reset();
  results_->clear();
  results_->showStatus({});
  const QString name = QFileInfo(path).fileName();
  setWindowTitle(tr("%1 — Velmora Study").arg(name));
  data_->startFile(name, missing);
  RememberFile(path);
  emit studyShown();
  pause_->stop();
  startRun(false);
}

void StudyWindow::run() {
  pause_->stop();
  startRun(true);
}

QString StudyWindow::plotSource() const {
  return QStringLiteral("'%1'").arg(QFileInfo(path_).fileName());
}

// Nothing runs before a file is open. Restarting the timer on each change keeps postponing the run
// while typing goes on.
void StudyWindow::choicesChanged(int pauseMs) {
  if (path_.isEmpty()) return;
  runner_->cancel();
  pause_->start(pauseMs);
}

// A bad missing code or seed is shown as a refusal and no run starts; the run cancelled by the
// change stays cancelled.
void StudyWindow::startRun(bool analyse) {
  if (path_.isEmpty()) return;
  StudyChoices choices;
  choices.path = QFileInfo(path_).absoluteFilePath().toStdString();
  choices.excluded = data_->excluded();
  choices.missing = data_->missingRule();
  std::string problem;
  choices.missingCodes = data_->missingCodes(problem);
  if (!problem.empty()) {
    showRefusal(tr("Missing codes: %1.").arg(QString::fromStdString(problem)));
    return;
  }
  if (const QString wrong = settings_->applyTo(choices); !wrong.isEmpty()) {
    showRefusal(wrong);
    return;
  }
  data_->clearRefusal();
  results_->showStatus({});
  runner_->start(choices, analyse);
  setRunning(true);
}

// Bundles the study shown with the plot caption and the data file's full path for print and
// export.
studyoutput::ExportedStudy StudyWindow::exported() const {
  return {study_.get(), plotSource(), QFileInfo(path_).absoluteFilePath()};
}

void StudyWindow::exportAs(studyoutput::ExportForm form) {
  // With no study shown there is nothing to export.
  if (!study_) return;
  const QString saved = ExportWithDialog(this, exported(), form);
  if (!saved.isEmpty()) statusBar()->showMessage(tr("Saved %1").arg(QDir::toNativeSeparators(saved)));
}

// Output actions follow whether a study is shown, not whether a run is going; Run needs only an
// open file.
void StudyWindow::setRunning(bool running) {
  for (QAction* action : outputActions_) action->setEnabled(study_ != nullptr);
  // A quick run ends before the bar would be read: it shows only once a run
  // has taken a while, so that a run on every change does not flicker.
  if (!running) {
    progress_->hide();
    remaining_->hide();
  }
  cancel_->setEnabled(running);
  cancelAction_->setEnabled(running);
  run_->setEnabled(!path_.isEmpty());
  runAction_->setEnabled(!path_.isEmpty());
  if (running) {
    runClock_.start();
    progress_->setValue(0);
    remaining_->setText(RemainingText(-1));
    progressTimer_->start();
  } else {
    progressTimer_->stop();
  }
}

void StudyWindow::showProgress() {
  // The bar and time left appear only after kQuietMs, so quick runs never show them.
  if (runClock_.elapsed() >= kQuietMs) {
    progress_->show();
    remaining_->show();
  }
  const StudyRunner::Progress now = runner_->progress();
  progress_->setValue(qRound(now.fraction * kProgressSteps));
  const QString left = RemainingText(now.remainingSeconds);
  // During the criteria stage the time left is labelled as comparison data.
  remaining_->setText(now.criteria ? tr("Comparison data: %1").arg(left) : left);
}

// Called only for the current, uncancelled run, since the runner drops the rest.
void StudyWindow::showStudy(const std::shared_ptr<const analysis::StudyResult>& study) {
  study_ = study;
  for (QAction* action : outputActions_) action->setEnabled(true);
  data_->clearRefusal();
  results_->showStatus({});
  results_->showStudy(*study, plotSource());
  // Gives the data panel the subject count only when the result says it has data.
  if (study->data) data_->showSubjects(study->size.subjects);
  // Run again because the results panel's tables may have been replaced by new widgets.
  chainFocus();
  emit studyShown();
}

void StudyWindow::chainFocus() {
  const QWidgetList order =
      data_->focusOrder() + settings_->focusOrder() + results_->focusOrder() + QWidgetList{run_, cancel_};
  // Links each control to the next, panel by panel, ending with Run and Cancel.
  for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void StudyWindow::showRefusal(const QString& message) {
  data_->showRefusal(message);
  // Keeps the earlier study on screen, with a line saying it is not of the current settings.
  if (study_) results_->showStatus(tr("The result shown is from the last settings that could be analysed."));
}

void StudyWindow::closeEvent(QCloseEvent* event) {
  QSettings stored;
  stored.setValue(kGeometryKey, saveGeometry());
  if (const auto* splitter = findChild<QSplitter*>(QStringLiteral("panels")))
    stored.setValue(kSplitterKey, splitter->saveState());
  // The runner is the window's child, so it is destroyed with the window and its destructor waits
  // for the threads to stop.
  runner_->cancel();
  QMainWindow::closeEvent(event);
}

void StudyWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Takes a drop only when the first item is a local file; any further items are ignored.
  if (!urls.isEmpty() && urls.first().isLocalFile()) event->acceptProposedAction();
}

void StudyWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.first().isLocalFile()) return;
  event->acceptProposedAction();
  openFile(urls.first().toLocalFile());
}

}  // namespace velmora::study
