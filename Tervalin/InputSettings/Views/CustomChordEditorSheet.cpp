// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tervalin/InputSettings/Views/CustomChordEditorSheet.h"

#include "Tervalin/InputSettings/KeyboardPanelTexts.h"
#include "Tervalin/InputSettings/Views/KeyboardKeyCaps.h"
#include "Tervalin/InputSettings/Views/KeyboardViewStyle.h"

#include "Platform/UI/FittedText.h"
#include "Platform/UI/PlainText.h"
#include "Platform/UI/SymbolView.h"
#include "VantrelCore/Input/KeyboardChordKeys.h"
#include "VantrelDesign/Appearance.h"
#include "VantrelDesign/KeyChordView.h"
#include "VantrelDesign/TextColor.h"
#include "VantrelDesign/ToggleSwitch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tervalin::input_settings {

using vantrel::core::KeyboardChordID;
using vantrel::design::FontToken;
using vantrel::design::FontWeight;
using vantrel::design::SemanticStyle;

namespace {

// A long identifier stays on one line, shortened in the middle.
class MiddleElidedLabel : public QLabel {
public:
    explicit MiddleElidedLabel(QString text) : full_(std::move(text))
    {
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        platform::showPlainText(*this);
        setToolTip(platform::plainToolTip(full_));
    }
    QString fullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        platform::showElided(*this, full_, Qt::ElideMiddle, width());
    }

private:
    QString full_;
};

} // namespace

CustomChordEditorSheet::CustomChordEditorSheet(std::string bundleID, std::function<vantrel::core::VantrelConfig()> config,
                                               SetChord setChord, std::function<void()> close, QWidget* parent)
    : QDialog(parent), bundleID_(std::move(bundleID)), config_(std::move(config)), setChord_(std::move(setChord)),
      close_(std::move(close)), done_(new QPushButton(QStringLiteral("Done")))
{
    setObjectName(QStringLiteral("CustomChordEditorSheet"));
    setWindowTitle(QStringLiteral("Custom shortcuts"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(620);
    const auto appearance = vantrel::design::appearanceOf(*this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Custom shortcuts"));
    title->setFont(vantrel::design::fontFor(FontToken{20, FontWeight::semibold}));
    titles->addWidget(title);
    auto* identifier = new MiddleElidedLabel(QString::fromStdString(bundleID_));
    identifier->setObjectName(QStringLiteral("customChordBundleID"));
    identifier->setFont(vantrel::design::fontFor(FontToken{13, FontWeight::regular}));
    vantrel::design::setTextColor(*identifier, vantrel::design::semanticColor(SemanticStyle::secondary, appearance));
    titles->addWidget(identifier);
    header->addLayout(titles, 1);
    header->addWidget(done_);
    done_->setDefault(true);
    column->addLayout(header);

    auto* list = materialBox();
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(0);
    const auto& chords = vantrel::core::CaseNames<KeyboardChordID>::cases;
    for (std::size_t index = 0; index < chords.size(); ++index) {
        const KeyboardChordID chord = chords[index].value;
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("customChordRow"));
        row->setMinimumHeight(38);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(new vantrel::design::KeyChordView(toQStringList(vantrel::core::sourceKeys(chord))));
        line->addWidget(new platform::SymbolView(QStringLiteral("arrow.right"), 11,
                                                 vantrel::design::semanticColor(SemanticStyle::secondary, appearance)));
        line->addWidget(new vantrel::design::KeyChordView(toQStringList(vantrel::core::destinationKeys(chord))));
        const QString action = QString::fromStdString(vantrel::core::actionTitle(chord));
        auto* actionLabel = new QLabel;
        platform::showPlainText(*actionLabel);
        actionLabel->setText(action);
        actionLabel->setFont(vantrel::design::fontFor(FontToken{13, FontWeight::regular}));
        line->addWidget(actionLabel);
        line->addStretch(1);
        auto* toggle = new vantrel::design::ToggleSwitch(QString());
        toggle->setAccessibleName(action);
        connect(toggle, &QAbstractButton::clicked, this,
                [this, chord](bool on) { setChord_(chord, on, bundleID_); });
        line->addWidget(toggle);
        switches_.push_back(toggle);
        rows->addWidget(row);
        if (index + 1 < chords.size()) {
            auto* divider = new QFrame;
            divider->setObjectName(QStringLiteral("customChordDivider"));
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            rows->addWidget(divider);
        }
    }
    column->addWidget(list);
    connect(done_, &QPushButton::clicked, this, [this] { close_(); });
    refresh();
}

void CustomChordEditorSheet::refresh()
{
    const vantrel::core::VantrelConfig config = config_();
    const auto& chords = vantrel::core::CaseNames<KeyboardChordID>::cases;
    for (std::size_t index = 0; index < chords.size(); ++index) {
        const bool on = appChordEnabled(config.keyboard, bundleID_, chords[index].value);
        if (switches_[index]->isChecked() != on)
            switches_[index]->setChecked(on);
    }
}

vantrel::design::ToggleSwitch& CustomChordEditorSheet::chordSwitch(KeyboardChordID chord) const
{
    return *switches_[static_cast<std::size_t>(chord)];
}

void CustomChordEditorSheet::reject() { close_(); }

} // namespace tervalin::input_settings
