// Maximum-likelihood factor models of a correlation matrix, the sequential
// model tests and the Hull method on it, for bench/compare_factor_fits_with_psych.sh:
//
//   velmora_factor_fits MATRIX.csv SUBJECTS MOST [HULL_MOST]
//
// prints one line per model of 0..MOST factors, "model M statistic X df D
// p P converged C heywood H", then "smt RETAIN" and "hull RETAIN" (NA when
// undecided) with their notes, and the time the two criteria took together.
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "analysis/criteria/hull_method.h"
#include "analysis/criteria/likelihood_models.h"
#include "analysis/criteria/sequential_model_tests.h"
#include "analysis/input/correlation_file.h"
#include "analysis/input/file_pieces.h"

namespace {

std::string Count(const velmora::criteria::CriterionResult& result) {
  return result.retain ? std::to_string(*result.retain) : "NA";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::cerr << "usage: velmora_factor_fits MATRIX.csv SUBJECTS MOST [HULL_MOST]\n";
    return 2;
  }
  try {
    const std::string path = argv[1];
    const std::size_t subjects = std::stoul(argv[2]);
    const int most = std::stoi(argv[3]);
    const velmora::input::CorrelationFile file = velmora::input::ReadCorrelationMatrix(
        velmora::input::ReadStart(path, std::size_t{1} << 26), velmora::input::DialectChoice{});
    const velmora::criteria::LikelihoodModels models(file.matrix, subjects);
    for (int m = 0; m <= most; ++m) {
      const velmora::criteria::LikelihoodModel& model = models.Fit(m);
      std::printf("model %d statistic %.10g df %d p %.10g converged %d heywood %zu\n", m,
                  model.test.statistic, model.test.degreesOfFreedom, model.test.pValue.value_or(-1.0),
                  model.converged ? 1 : 0, model.heywood.size());
    }
    const int hullMost = argc == 5 ? std::stoi(argv[4]) : most;
    const auto start = std::chrono::steady_clock::now();
    // Fitted afresh and shared by the two criteria, as compare runs them.
    const velmora::criteria::LikelihoodModels shared(file.matrix, subjects);
    const velmora::criteria::CriterionResult smt = velmora::criteria::SequentialModelTests(shared, 0.05);
    const velmora::criteria::CriterionResult hull = velmora::criteria::HullMethod(shared, hullMost);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("smt %s note %s\n", Count(smt).c_str(), smt.note.c_str());
    std::printf("hull %s note %s\n", Count(hull).c_str(), hull.note.c_str());
    std::printf("seconds %.4f\n", seconds);
  } catch (const std::exception& error) {
    std::cerr << "velmora_factor_fits: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
