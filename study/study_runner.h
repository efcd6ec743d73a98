#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <thread>

#include "analysis/study/study_result.h"
#include "study/data_overview.h"
#include "study/study_choices.h"

namespace velmora::study {

// Runs studies on a worker thread, one at a time as far as the window sees:
// a new run cancels the one in progress, whose outcome is then dropped. The
// file is read for the data panel first; the analysis follows when the
// missing values are handled and the run is quick or asked for. Every
// signal is emitted on the thread that owns the runner. Destroying the
// runner cancels what runs and waits for it.
class StudyRunner : public QObject {
  Q_OBJECT

 public:
  explicit StudyRunner(QObject* parent = nullptr);
  ~StudyRunner() override;

  // Starts a run of `choices`; `analyse` runs the analysis even when it is
  // not quick (the user asked for it).
  void start(const StudyChoices& choices, bool analyse);
  // Cancels the run in progress, if any; cancelled() follows.
  void cancel();
  bool running() const { return current_ != nullptr; }

  struct Progress {
    double fraction = 0.0;         // of the running stage, 0 to 1
    double remainingSeconds = -1;  // negative while unknown
    bool criteria = false;         // the criteria run, after the simulation
  };
  // Where the run in progress stands, for a progress bar that polls.
  Progress progress() const;

 signals:
  void overviewRead(const velmora::study::DataOverview& overview);
  // The file has missing values and the choice between listwise and pairwise is not made.
  void missingChoiceNeeded();
  // The analysis is slow for these choices and waits for Run.
  void runNeeded();
  void finished(const std::shared_ptr<const velmora::analysis::StudyResult>& study);
  void refused(const QString& message);
  void cancelled();
  // The run in progress ended, whatever its outcome; after that outcome.
  void stopped();

 private:
  struct Run {
    std::thread thread;
    std::atomic<bool> cancel{false};
    std::atomic<int> stage{0};
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> total{0};
    QElapsedTimer clock;  // started with the stage
    std::atomic<std::int64_t> stageStartedMs{0};
  };

  void work(Run* run, const StudyChoices& choices, bool analyse);
  // Hands an outcome of `run` to the window's thread, where it counts only
  // while `run` is current; the run's thread is joined there.
  void post(Run* run, std::function<void()> outcome);
  void finish(Run* run);

  std::list<std::unique_ptr<Run>> runs_;  // started and not yet joined
  Run* current_ = nullptr;
};

}  // namespace velmora::study
