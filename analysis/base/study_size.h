#pragma once

namespace velmora::simulation {

// A study of `variables` variables measured on `subjects` subjects.
struct StudySize {
  int variables = 0;
  int subjects = 0;
  friend bool operator==(const StudySize&, const StudySize&) = default;
};

}  // namespace velmora::simulation
