#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::criteria {

// One retention criterion's answer to "how many factors".
struct CriterionResult {
  std::string name;            // "kaiser", "map", "map4", "ekc", "oc", "af", "smt", "hull" or "cd"
  std::optional<int> retain;   // the number it retains; empty where it could not decide
  std::vector<double> values;  // the values it decided on, one per position or number of factors
  std::string valuesLabel;     // what the values are, e.g. "average squared partial correlation"
  std::string note;            // why it could not decide, or a caveat; empty otherwise
  std::string reference;       // the work it follows, e.g. "Velicer (1976)"
};

}  // namespace velmora::criteria
