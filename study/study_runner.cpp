/*
 * Runs each study on its own std::thread and hands its outcomes back to the runner's thread
 * through queued calls. start() marks the previous run cancelled and makes the new one current;
 * post() drops every outcome of a run that is no longer current or was cancelled. The worker's
 * progress callback writes atomics in Run that progress() reads from the window's timer. finish(),
 * always the worker's last call, joins the thread on the owner's side, frees the Run, and for the
 * current run emits cancelled() when due and then stopped().
 */
#include "study/study_runner.h"

#include <QMetaObject>
#include <exception>

#include "analysis/base/input_error.h"
#include "analysis/study/run_study.h"
#include "study/window_wording.h"

namespace velmora::study {

StudyRunner::StudyRunner(QObject* parent) : QObject(parent) {}

// Every run is told to stop before any is joined, so they wind down together instead of one after
// another.
StudyRunner::~StudyRunner() {
  for (const auto& run : runs_) run->cancel = true;
  for (const auto& run : runs_) run->thread.join();
}

// The old run is only flagged here and keeps its entry in runs_; its thread is joined later in
// finish().
void StudyRunner::start(const StudyChoices& choices, bool analyse) {
  if (current_ != nullptr) current_->cancel = true;
  auto run = std::make_unique<Run>();
  Run* started = run.get();
  started->clock.start();
  runs_.push_back(std::move(run));
  current_ = started;
  // The lambda holds its own copy of `choices`, so the worker never reads the caller's object.
  started->thread = std::thread([this, started, choices, analyse] { work(started, choices, analyse); });
}

void StudyRunner::cancel() {
  if (current_ != nullptr) current_->cancel = true;
}

// Example: a quarter of the stage done after 10 s of that stage gives 10 / 0.25 - 10 = 30 s left.
StudyRunner::Progress StudyRunner::progress() const {
  Progress progress;
  if (current_ == nullptr) return progress;
  const std::int64_t done = current_->done;
  const std::int64_t total = current_->total;
  progress.criteria = current_->stage == static_cast<int>(analysis::StudyStage::Criteria);
  // Before the first progress callback total is 0, so the fraction stays 0 and the time left stays
  // unknown.
  if (total <= 0) return progress;
  progress.fraction = static_cast<double>(done) / static_cast<double>(total);
  const double elapsed = static_cast<double>(current_->clock.elapsed() - current_->stageStartedMs) / 1000.0;
  if (done > 0) progress.remainingSeconds = elapsed / progress.fraction - elapsed;
  return progress;
}

// Queued on the runner's thread; an outcome of a run that was replaced or cancelled by then is
// dropped there.
void StudyRunner::post(Run* run, std::function<void()> outcome) {
  QMetaObject::invokeMethod(
      this,
      [this, run, outcome = std::move(outcome)] {
        if (run == current_ && !run->cancel) outcome();
      },
      Qt::QueuedConnection);
}

// Called last in work(), so join() waits only for the thread's last steps; the Run is freed after
// that, and only the current run ends with the signals.
void StudyRunner::finish(Run* run) {
  QMetaObject::invokeMethod(
      this,
      [this, run] {
        run->thread.join();
        const bool current = run == current_;
        const bool wasCancelled = run->cancel;
        runs_.remove_if([run](const std::unique_ptr<Run>& kept) { return kept.get() == run; });
        if (!current) return;
        current_ = nullptr;
        if (wasCancelled) emit cancelled();
        emit stopped();
      },
      Qt::QueuedConnection);
}

// Reads the file first and always reports it; then, in this order, a problem with the file,
// missing values with no rule, or a slow run not asked for each end the run with one signal
// instead of the analysis.
void StudyRunner::work(Run* run, const StudyChoices& choices, bool analyse) {
  try {
    const DataOverview overview = ReadDataOverview(DataSourceOf(choices), choices.excluded);
    post(run, [this, overview] { emit overviewRead(overview); });
    if (!overview.problem.empty()) {
      post(run, [this, message = WindowWords(overview.problem)] { emit refused(message); });
    } else if (overview.missingCells > 0 && !choices.missing) {
      post(run, [this] { emit missingChoiceNeeded(); });
    } else if (!analyse && !QuickRun(choices, overview.type)) {
      post(run, [this] { emit runNeeded(); });
    } else if (!run->cancel) {
      analysis::StudyRequest request = StudyRequestOf(choices);
      // Runs on the worker: a new stage restarts the stage clock, so fraction and time left are
      // per stage; the return value tells the study whether to go on.
      request.progress = [run](analysis::StudyStage stage, std::int64_t done, std::int64_t total) {
        if (run->stage != static_cast<int>(stage)) {
          run->stage = static_cast<int>(stage);
          run->stageStartedMs = run->clock.elapsed();
        }
        run->total = total;
        run->done = done;
        return !run->cancel.load();
      };
      auto study = std::make_shared<const analysis::StudyResult>(analysis::RunStudy(request));
      post(run, [this, study] { emit finished(study); });
    }
  } catch (const analysis::StudyCancelled&) {
    // Said once the thread is done, below.
  } catch (const analysis::InputError& error) {
    post(run, [this, message = WindowWords(error.what())] { emit refused(message); });
  } catch (const std::exception& error) {
    post(run, [this, message = QString::fromUtf8(error.what())] {
      emit refused(QStringLiteral("The analysis stopped: %1").arg(message));
    });
  }
  // Reached on every path, including the caught exceptions, so each run is joined and removed.
  finish(run);
}

}  // namespace velmora::study
