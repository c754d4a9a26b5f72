#include "VantrelDesign/DesignLabel.h"
#include "VantrelDesign/SettingRow.h"
#include "VantrelDesign/ToggleSwitch.h"

#include "Platform/UI/SymbolView.h"

#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace vantrel::design {
namespace {

const QString longSubtitle = QStringLiteral(
    "Shows a preview of every window of the application when the pointer rests on its taskbar button for a moment.");

TEST(SettingRowTest, ShowsSymbolTitleSubtitleAndTrailingControlInThatOrder)
{
    auto* toggle = new ToggleSwitch(QString(), true);
    SettingRow row(QStringLiteral("Window previews"), longSubtitle, QStringLiteral("rectangle.on.rectangle"), toggle);
    row.resize(420, row.sizeHint().height());
    row.show();

    const auto* symbol = row.findChild<platform::SymbolView*>(QStringLiteral("settingRowSymbol"));
    const auto* title = row.findChild<DesignLabel*>(QStringLiteral("settingRowTitle"));
    const auto* subtitle = row.findChild<DesignLabel*>(QStringLiteral("settingRowSubtitle"));
    ASSERT_TRUE(symbol && title && subtitle);
    EXPECT_EQ(symbol->property("symbolName").toString(), QStringLiteral("rectangle.on.rectangle"));
    EXPECT_EQ(title->text(), QStringLiteral("Window previews"));
    EXPECT_EQ(subtitle->text(), longSubtitle);
    EXPECT_EQ(row.trailing(), toggle);
    EXPECT_EQ(toggle->parentWidget(), &row);

    EXPECT_LT(symbol->geometry().right(), title->geometry().left());
    EXPECT_LT(subtitle->geometry().right() + 20, toggle->geometry().left());
    EXPECT_EQ(toggle->geometry().right(), row.width() - 1);
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Window previews, ") + longSubtitle);
}

TEST(SettingRowTest, ALongSubtitleWrapsInsteadOfBeingCut)
{
    SettingRow row(QStringLiteral("Window previews"), longSubtitle, std::nullopt, nullptr);
    row.resize(260, row.heightForWidth(260) > 0 ? row.heightForWidth(260) : 200);
    row.show();
    const auto* subtitle = row.findChild<DesignLabel*>(QStringLiteral("settingRowSubtitle"));
    EXPECT_TRUE(subtitle->wordWrap());
    EXPECT_GE(subtitle->height(), 2 * subtitle->fontMetrics().height());
    EXPECT_LE(subtitle->geometry().right(), row.width() - 1);
}

TEST(SettingRowTest, WithoutSymbolItStartsWithTheTitleAndWithoutSubtitleShowsTheTitleAlone)
{
    SettingRow row(QStringLiteral("Clock"), std::nullopt, std::nullopt, nullptr);
    row.resize(300, 44);
    row.show();
    EXPECT_EQ(row.findChild<platform::SymbolView*>(), nullptr);
    EXPECT_EQ(row.findChild<DesignLabel*>(QStringLiteral("settingRowSubtitle")), nullptr);
    EXPECT_EQ(row.findChild<DesignLabel*>(QStringLiteral("settingRowTitle"))->geometry().left(), 0);
    EXPECT_EQ(row.accessibleName(), QStringLiteral("Clock"));
    row.adjustSize();
    EXPECT_GE(row.height(), 44);
}

TEST(SettingRowTest, ItsContentIsAtLeast44HighAndCentredInsideAPaddingOf8AboveAndBelow)
{
    SettingRow row(QStringLiteral("Clock"), std::nullopt, QStringLiteral("pin"), nullptr);
    row.adjustSize();
    row.show();
    EXPECT_EQ(row.height(), 8 + 44 + 8);
    const auto* title = row.findChild<DesignLabel*>(QStringLiteral("settingRowTitle"));
    const auto* symbol = row.findChild<platform::SymbolView*>(QStringLiteral("settingRowSymbol"));
    EXPECT_NEAR(title->geometry().center().y(), row.height() / 2, 1);
    EXPECT_NEAR(symbol->geometry().center().y(), row.height() / 2, 1);
}

} // namespace
} // namespace vantrel::design
