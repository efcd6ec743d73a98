#pragma once

#include <QGroupBox>
#include <string>

#include "study/study_choices.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace velmora::study {

// The settings of the analysis as the command line has them, with its
// defaults: correlation type, reference data, kinds, replications,
// percentile, seed (with a new one on request) and the criteria to run.
class SettingsPanel : public QGroupBox {
  Q_OBJECT

 public:
  explicit SettingsPanel(QWidget* parent = nullptr);

  // Sets the settings of `choices`; gives what is wrong with them (a seed
  // out of range), or the empty text.
  QString applyTo(StudyChoices& choices) const;
  // What the correlation type settled on and why, after a run.
  void showTypeReason(const QString& reason);

  // The controls in the order Tab visits them.
  QWidgetList focusOrder() const;

 signals:
  // A choice was made (a list, a box ticked, a new seed): worth a run at once.
  void changed();
  // A number is being typed: worth a run once the typing pauses.
  void edited();

 private:
  QComboBox* correlation_;
  QLabel* typeReason_;
  QComboBox* reference_;
  QComboBox* kinds_;
  QSpinBox* replications_;
  QDoubleSpinBox* percentile_;
  QLineEdit* seed_;
  QPushButton* newSeed_;
  QListWidget* criteria_;
};

}  // namespace velmora::study
