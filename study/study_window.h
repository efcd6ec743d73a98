#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <memory>
#include <optional>

#include "analysis/input/missing_values.h"
#include "analysis/study/study_result.h"
#include "study/study_choices.h"
#include "studyoutput/study_export.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;

namespace velmora::study {

class DataPanel;
class ResultsPanel;
class SettingsPanel;
class StudyRunner;

// The Velmora Study window: a data file analysed as the choices in the
// data and settings panels ask, on a worker thread, the results beside
// them. Every change re-runs a quick study after a short pause; a slow one
// waits for Run. The last good result stays on screen whatever follows it.
class StudyWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit StudyWindow(QWidget* parent = nullptr);
  ~StudyWindow() override;

  // Opens the data file, which replaces the one shown; `missing` makes the
  // choice for missing values at once (as the program's --missing does).
  void openFile(const QString& path, std::optional<input::MissingRule> missing = std::nullopt);
  // Runs the analysis now, however long it takes.
  void run();

  // What the window shows, for whoever presents or saves it.
  const analysis::StudyResult* study() const { return study_.get(); }
  const QString& dataPath() const { return path_; }
  // The plot's caption of where the values came from: "'bfi.sav'".
  QString plotSource() const;

  DataPanel* dataPanel() const { return data_; }
  SettingsPanel* settingsPanel() const { return settings_; }
  ResultsPanel* resultsPanel() const { return results_; }
  QPushButton* cancelButton() const { return cancel_; }
  StudyRunner* runner() const { return runner_; }

 signals:
  // A new result is on screen (or none, with a new file).
  void studyShown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void buildMenus();
  QWidget* buildControls();
  void chooseFile();
  void fillRecentMenu();
  // The choices changed: the run in progress stops, a new one follows after
  // `pauseMs` (while typing, so that a run follows the whole number).
  void choicesChanged(int pauseMs);
  void startRun(bool analyse);
  void showProgress();
  void showStudy(const std::shared_ptr<const analysis::StudyResult>& study);
  void showRefusal(const QString& message);
  void setRunning(bool running);
  // What printing and exporting take: the study shown and its data file.
  studyoutput::ExportedStudy exported() const;
  void exportAs(studyoutput::ExportForm form);
  // Tab goes through the data, the settings, the results and the buttons in that order.
  void chainFocus();

  DataPanel* data_;
  SettingsPanel* settings_;
  ResultsPanel* results_;
  StudyRunner* runner_;
  QProgressBar* progress_;
  QLabel* remaining_;
  QPushButton* run_;
  QPushButton* cancel_;
  QTimer* pause_;
  QTimer* progressTimer_;
  QElapsedTimer runClock_;  // since the run in progress started
  QMenu* recent_ = nullptr;
  QAction* runAction_ = nullptr;
  QAction* cancelAction_ = nullptr;
  QList<QAction*> outputActions_;  // print and export: only with a result
  QString path_;
  std::shared_ptr<const analysis::StudyResult> study_;
};

}  // namespace velmora::study
