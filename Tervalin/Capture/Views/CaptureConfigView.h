// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Tervalin/Capture/Record/RecordPanels.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace platform {
class SymbolView;
}
namespace tervalin::settings {
class SegmentedPicker;
}

namespace tervalin::app {

// The content of the "Capture & Record" window: the mode, the area, the
// rows of the mode, the folder and the buttons, drawn from a
// CaptureConfig, which keeps the rules. Numbers are typed and shown in the
// user's locale. Start answers Return.
class CaptureConfigView : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 400;

    // `chooseFolder` asks the user for a folder starting at the given one;
    // none when the user dismissed it.
    using FolderChooser = std::function<std::optional<std::filesystem::path>(const std::filesystem::path&)>;

    CaptureConfigView(CaptureConfig config, CaptureConfigCallbacks callbacks, FolderChooser chooseFolder,
                      QWidget* parent = nullptr);

    const CaptureConfig& config() const { return config_; }
    void setMode(CaptureMode mode);
    void setRegion(std::optional<RegionSelection> region);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct QualityRows {
        QWidget* quality = nullptr;
        QWidget* gifQuality = nullptr;
    };

    QWidget* buildVideoRows();
    QWidget* buildTimelapseRows();
    QualityRows qualityRows();
    QWidget* settingsRow(const QString& label, QWidget* control);
    QWidget* numberRow(const QString& label, const QString& unit, QLineEdit* field, QWidget* presets);
    void typedNumber(QLineEdit* field, bool (CaptureConfig::*set)(double));
    void showNumbers();
    void refresh();
    void start();

    CaptureConfig config_;
    CaptureConfigCallbacks callbacks_;
    FolderChooser chooseFolder_;

    settings::SegmentedPicker* modePicker_ = nullptr;
    QLabel* description_ = nullptr;
    platform::SymbolView* areaSymbol_ = nullptr;
    QLabel* areaLabel_ = nullptr;
    QPushButton* clearRegion_ = nullptr;
    QPushButton* selectRegion_ = nullptr;
    QWidget* videoRows_ = nullptr;
    QWidget* timelapseRows_ = nullptr;
    settings::SegmentedPicker* frameRate_ = nullptr;
    settings::SegmentedPicker* format_ = nullptr;
    QualityRows videoQualityRows_;
    std::vector<settings::SegmentedPicker*> videoQualityPickers_;
    std::vector<settings::SegmentedPicker*> gifQualityPickers_;
    QComboBox* stopAfter_ = nullptr;
    QCheckBox* showPointer_ = nullptr;
    QWidget* audioRow_ = nullptr;
    settings::SegmentedPicker* audio_ = nullptr;
    QLabel* audioCaption_ = nullptr;
    QLabel* gifCaption_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QLineEdit* duration_ = nullptr;
    QLabel* shotCount_ = nullptr;
    settings::SegmentedPicker* assembly_ = nullptr;
    QWidget* playbackRow_ = nullptr;
    QComboBox* playback_ = nullptr;
    QualityRows timelapseQualityRows_;
    QLabel* folderName_ = nullptr;
    QPushButton* startButton_ = nullptr;
};

} // namespace tervalin::app
