#pragma once

#include <QGroupBox>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "analysis/input/missing_values.h"
#include "study/data_overview.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QWidget;

namespace velmora::study {

// The data at a glance and the choices about it: the file, how it was read,
// its rows, the variables with a checkbox each (those left out by their
// content greyed, with the reason), the missing values with the choice
// between listwise and pairwise (none chosen until the user chooses), the
// missing codes to add, and the refusal of the file when there is one.
class DataPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit DataPanel(QWidget* parent = nullptr);

  // A new file: every choice back to none, or for missing values `missing`.
  void startFile(const QString& fileName, std::optional<input::MissingRule> missing);
  void showOverview(const DataOverview& overview);
  void showRefusal(const QString& message);
  void clearRefusal();

  std::vector<std::size_t> excluded() const { return {excluded_.begin(), excluded_.end()}; }
  std::optional<input::MissingRule> missingRule() const;
  // The codes typed; `problem` says what is wrong with them, if anything.
  std::vector<std::string> missingCodes(std::string& problem) const;
  // The subjects the analysis took (N), beside the rows read.
  void showSubjects(int subjects);
  // The controls in the order Tab visits them.
  QWidgetList focusOrder() const;

 signals:
  void changed();

 private:
  void variableToggled(QListWidgetItem* item);

  QLabel* file_;
  QLabel* reading_;
  QLabel* rows_;
  QListWidget* variables_;
  QLabel* missing_;
  QWidget* missingChoice_;
  QButtonGroup* missingGroup_;
  QRadioButton* listwise_;
  QRadioButton* pairwise_;
  QLineEdit* codes_;
  QLabel* refusal_;
  QString rowsRead_;
  std::set<std::size_t> excluded_;
};

}  // namespace velmora::study
