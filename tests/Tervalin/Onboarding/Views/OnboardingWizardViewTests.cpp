// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/Onboarding/Views/BrandIllustrations.h"
#include "VantrelDesign/VantrelWindowMark.h"
#include "Tervalin/Onboarding/Views/OnboardingRows.h"
#include "Tervalin/Onboarding/Views/OnboardingWizardView.h"

#include "Tervalin/App/AgentTable.h"
#include "Tervalin/InputSettings/Views/PermissionGuideSheet.h"
#include "Tervalin/Settings/TervalinLegal.h"

#include "VantrelDesign/LargeSwitch.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tervalin::onboarding {
namespace {

using app::testing::AppWorld;
namespace legal = settings::legal;

// Exercises the first-run wizard by clicking its buttons, checkbox, switch and links, then reading
// back the page, the model and the stored defaults. The fixture supplies a fake world and a clock
// that stands still until a test moves it, so recorded dates can be compared exactly. Legal
// acceptance is kept in the defaults, while Windows mode and completion live in the model's
// configuration, which is why the tests look at both. The last tests need no fixture and cover the
// permission row and the geometry of the drawings.
class OnboardingWizardTest : public ::testing::Test {
protected:
    OnboardingWizardTest() : model(world.makeModel()) {}

    OnboardingEnvironment environment()
    {
        // The clock lambda reads now at each call, so a test can move time after the wizard
        // exists. The last callback ignores its string, so a call to it has no effect.
        return {{*model, world.scheduler}, *world.defaults, [this] { return now; },
                {world.dataFolder(), *world.files, [](const std::string&) {}}};
    }
    void settle()
    {
        world.scheduler.advance(platform::seconds(0.01));
        QApplication::processEvents();
    }

    // Must stay ahead of model: the constructor builds the model from it, and the model is
    // destroyed before it.
    AppWorld world;
    std::unique_ptr<app::VantrelSettingsModel> model;
    // A fixed moment, 490,560 hours (56 times 365 days) after the zero of WallTime. Its exact date
    // does not matter, but it must not move by itself.
    platform::WallTime now = platform::WallTime{} + std::chrono::hours(24 * 365 * 56);
};

TEST_F(OnboardingWizardTest, GetStartedWaitsForTheCheckboxAndRecordsTheAcceptanceBeforeThePageChanges)
{
    OnboardingWizardView wizard(environment());
    EXPECT_EQ(wizard.legalCheckbox().text(), "I have seen the licence and the privacy policy.");
    EXPECT_FALSE(wizard.legalCheckbox().isChecked());
    EXPECT_EQ(wizard.primaryButton().text(), "Get started");
    EXPECT_FALSE(wizard.primaryButton().isEnabled());
    EXPECT_TRUE(wizard.backButton().isHidden()) << "a blank on the first page";
    wizard.legalCheckbox().click();
    EXPECT_TRUE(wizard.primaryButton().isEnabled());
    wizard.legalCheckbox().click();
    EXPECT_FALSE(wizard.primaryButton().isEnabled()) << "unchecking disables it again";
    wizard.legalCheckbox().click();
    // A ticked box is not yet an acceptance; the click on Get started below is what writes the
    // record.
    EXPECT_FALSE(legal::isAccepted(*world.defaults));
    wizard.primaryButton().click();
    EXPECT_EQ(wizard.page(), 1);
    EXPECT_TRUE(legal::isAccepted(*world.defaults));
    EXPECT_EQ(legal::acceptedAt(*world.defaults), now);

    // Back, and Get started again: the first date stays.
    const platform::WallTime first = now;
    // Were the date overwritten by the second acceptance, it would read five hours after first and
    // fail the check below.
    now += std::chrono::hours(5);
    wizard.backButton().click();
    EXPECT_EQ(wizard.page(), 0);
    EXPECT_TRUE(wizard.legalCheckbox().isChecked()) << "the checkbox keeps its state";
    wizard.primaryButton().click();
    EXPECT_EQ(legal::acceptedAt(*world.defaults), first);
    // The record earlier versions wrote and read, key for key.
    EXPECT_EQ(world.defaults->value("com.caldremon.tervalin.legal.acceptedAgreementVersion"),
              platform::DefaultsValue(std::int64_t{1}));
    EXPECT_EQ(world.defaults->value("com.caldremon.tervalin.legal.acceptedAt"), platform::DefaultsValue(first));
}

TEST_F(OnboardingWizardTest, AnEarlierAcceptanceStartsTheBoxChecked)
{
    // Stored before the wizard is built, which takes its starting state from it. The version is
    // enough; no date is set here.
    world.defaults->set(std::string(app::legalAcceptedVersionKey), platform::DefaultsValue(std::int64_t{1}));
    OnboardingWizardView wizard(environment());
    EXPECT_TRUE(wizard.legalCheckbox().isChecked());
    EXPECT_TRUE(wizard.primaryButton().isEnabled());
}

TEST_F(OnboardingWizardTest, BackDotsAndTitlesFollowThePageTable)
{
    world.defaults->set(std::string(app::legalAcceptedVersionKey), platform::DefaultsValue(std::int64_t{1}));
    OnboardingWizardView wizard(environment());
    // isVisible is true only for a widget whose window is shown, so the Back check in the loop
    // needs this.
    wizard.show();
    const struct {
        const char* title;
        const char* primary;
        bool back;
    } pages[] = {{"Make your desktop\nfeel like Windows.", "Get started", false},
                 {"Nothing to grant.", "Continue", true},
                 {"Ready when you are.", "Start using Tervalin", true}};
    for (int page = 0; page < 3; ++page) {
        EXPECT_EQ(wizard.page(), page);
        EXPECT_EQ(wizard.pageTitle(), pages[page].title);
        EXPECT_EQ(wizard.primaryButton().text(), pages[page].primary);
        EXPECT_EQ(wizard.backButton().isVisible(), pages[page].back);
        EXPECT_EQ(wizard.dotCount(), 3);
        EXPECT_EQ(wizard.currentDot(), page);
        // Pages 0 and 1 are left with the primary button; on page 2 the same button would finish
        // the wizard. The click on page 0 works because the stored acceptance has already enabled
        // it.
        if (page < 2)
            wizard.primaryButton().click();
    }
    wizard.backButton().click();
    EXPECT_EQ(wizard.page(), 1);
}

TEST_F(OnboardingWizardTest, TheSwitchGoesThroughWindowsModeAndFinishingCompletesWhateverItSays)
{
    world.defaults->set(std::string(app::legalAcceptedVersionKey), platform::DefaultsValue(std::int64_t{1}));
    OnboardingWizardView wizard(environment());
    wizard.primaryButton().click();
    wizard.primaryButton().click();
    ASSERT_EQ(wizard.page(), 2);
    EXPECT_EQ(wizard.statusLine().text(), "Windows Mode - Off");
    EXPECT_EQ(wizard.windowsModeSwitch().sizeHint(), QSize(96, 54));
    EXPECT_EQ(wizard.windowsModeSwitch().accessibleName(), "Windows Mode");

    // Turning the switch on applies the recommended profile along with the mode, yet
    // onboarding.completed has to stay false until the last button is pressed.
    wizard.windowsModeSwitch().click();
    settle();
    EXPECT_TRUE(model->config.get().windowsMode);
    EXPECT_TRUE(model->config.get().recommendedProfileApplied);
    EXPECT_FALSE(model->config.get().onboarding.completed) << "the preset keeps the onboarding section";
    EXPECT_EQ(wizard.statusLine().text(), "Windows Mode - On");
    EXPECT_TRUE(wizard.windowsModeSwitch().isOn());

    // Off, then a change made elsewhere: the switch and the line follow.
    wizard.windowsModeSwitch().click();
    settle();
    EXPECT_FALSE(model->config.get().windowsMode);
    // Turning the mode off does not take back the record that the profile was applied.
    EXPECT_TRUE(model->config.get().recommendedProfileApplied);
    model->setWindowsMode(true);
    settle();
    EXPECT_TRUE(wizard.windowsModeSwitch().isOn());
    EXPECT_EQ(wizard.statusLine().text(), "Windows Mode - On");
    model->setWindowsMode(false);
    settle();

    // Moves the selection away from the dashboard, so that finding it there after the click shows
    // that finishing put it back.
    model->selectedSection.set(app::SettingsSection::keyboard);
    wizard.primaryButton().click();
    EXPECT_TRUE(model->config.get().onboarding.completed) << "completed with the switch off";
    EXPECT_FALSE(model->config.get().windowsMode);
    EXPECT_EQ(model->selectedSection.get(), app::SettingsSection::dashboard);
    // Finishing shows in the model and not in the page number, which stays at the last page.
    EXPECT_EQ(wizard.page(), 2);
}

TEST_F(OnboardingWizardTest, AMissingPermissionsRowOpensItsGuideAndAGrantedOneDoesNothing)
{
    OnboardingWizardView wizard(environment());
    wizard.show();
    settle();
    // The sim lets the display be captured; no helper has said anything
    // of XInput 2.2 and XTest yet.
    EXPECT_EQ(wizard.accessibilityRow().access(), settings::SessionAccess::notChecked);
    EXPECT_TRUE(wizard.screenRecordingRow().isGranted());
    EXPECT_EQ(wizard.screenRecordingRow().button().accessibleName(), "On");
    // The button of a granted row can still be clicked, but no guide may come of it; the row not
    // yet checked opens one below.
    wizard.screenRecordingRow().button().click();
    EXPECT_FALSE(wizard.permissionGuide().has_value());
    EXPECT_EQ(wizard.accessibilityRow().button().accessibleName(), "Check Now");
    wizard.accessibilityRow().button().click();
    EXPECT_EQ(wizard.permissionGuide(), settings::PermissionGuideKind::accessibility);
    auto* sheet = wizard.findChild<input_settings::PermissionGuideSheet*>();
    ASSERT_NE(sheet, nullptr);
    sheet->closeButton().click();
    settle();
    EXPECT_FALSE(wizard.permissionGuide().has_value());
}

TEST_F(OnboardingWizardTest, ALegalLinkOpensTheDocumentSheetAndDoneLeavesThePageAsItWas)
{
    OnboardingWizardView wizard(environment());
    wizard.show();
    wizard.documentLink(legal::Document::terms).click();
    EXPECT_EQ(wizard.presentedDocument(), legal::Document::terms);
    ASSERT_NE(wizard.documentSheet(), nullptr);
    // The button is found by its object name, so renaming legalDone in the sheet would end the
    // test at the assertion below.
    auto* done = wizard.documentSheet()->findChild<QPushButton*>(QStringLiteral("legalDone"));
    ASSERT_NE(done, nullptr);
    done->click();
    EXPECT_FALSE(wizard.presentedDocument().has_value());
    // Reading a document is not accepting it: the page and the unticked box are as before.
    EXPECT_EQ(wizard.page(), 0);
    EXPECT_FALSE(wizard.legalCheckbox().isChecked());
}

// Closed from its title bar, as the window manager closes it: the wizard
// hears of it, and its document links open a sheet again.
TEST_F(OnboardingWizardTest, ADocumentSheetClosedByTheWindowManagerLetsTheLinksOpenItAgain)
{
    OnboardingWizardView wizard(environment());
    wizard.show();
    wizard.documentLink(legal::Document::terms).click();
    ASSERT_NE(wizard.documentSheet(), nullptr);
    // Sent straight to the sheet, so no window manager is needed. The wizard has to forget the
    // sheet at once, since nothing settles before the checks.
    QCloseEvent close;
    QApplication::sendEvent(wizard.documentSheet(), &close);
    EXPECT_FALSE(wizard.presentedDocument().has_value());
    EXPECT_EQ(wizard.documentSheet(), nullptr);

    wizard.documentLink(legal::Document::privacy).click();
    EXPECT_EQ(wizard.presentedDocument(), legal::Document::privacy);
    EXPECT_NE(wizard.documentSheet(), nullptr);
}

TEST(OnboardingRows, APermissionRowCallsItsActionOnlyWhileNotOn)
{
    // Declared before row, whose action holds a reference to it. The click before any setAccess
    // makes it 1, the one while missing makes it 2, and the one while available leaves it at 2.
    int calls = 0;
    OnboardingPermissionRow row(QStringLiteral("Input and window control"), QStringLiteral("Why."),
                                QStringLiteral("lock"), [&] { ++calls; });
    row.button().click();
    row.setAccess(settings::SessionAccess::missing);
    EXPECT_EQ(row.button().accessibleName(), "What to Check");
    row.button().click();
    EXPECT_EQ(calls, 2);
    row.setAccess(settings::SessionAccess::available);
    EXPECT_EQ(row.button().accessibleName(), "On");
    row.button().click();
    EXPECT_EQ(calls, 2);
}

TEST(BrandIllustrations, TheMarkScalesExceptItsEdgeFloor)
{
    using vantrel::design::WindowMarkGeometry;
    using vantrel::design::windowMarkGeometry;
    const WindowMarkGeometry small = windowMarkGeometry(10);
    EXPECT_DOUBLE_EQ(small.backEdgeWidth, 0.5) << "never thinner than half a point";
    // 0.88 at size 22 is 0.04 of the size. At size 10 the same share would be 0.4, which the floor
    // raises to 0.5; the two meet at 12.5.
    EXPECT_NEAR(windowMarkGeometry(22).backEdgeWidth, 0.88, 1e-9);
    const WindowMarkGeometry one = windowMarkGeometry(50);
    const WindowMarkGeometry two = windowMarkGeometry(100);
    const auto scaled = [](const QRectF& rect) {
        return QRectF(rect.x() * 2, rect.y() * 2, rect.width() * 2, rect.height() * 2);
    };
    EXPECT_EQ(scaled(one.backWindow), two.backWindow);
    EXPECT_EQ(scaled(one.frontWindow), two.frontWindow);
    EXPECT_EQ(scaled(one.titleBar), two.titleBar);
    EXPECT_EQ(scaled(one.buttons[2]), two.buttons[2]);
    EXPECT_DOUBLE_EQ(one.tileRadius * 2, two.tileRadius);
}

TEST(BrandIllustrations, AWiderDesktopWidensTheWindowOnlyAndTheBadgeOverhangs)
{
    const MiniDesktopLayout narrow = miniDesktopLayout(QRectF(0, 0, 360, 236));
    const MiniDesktopLayout wide = miniDesktopLayout(QRectF(0, 0, 460, 236));
    // The 100 added to the desktop's width, 460 against 360, must all go to the window, as the
    // side column keeps its 108.
    EXPECT_DOUBLE_EQ(wide.window.width() - narrow.window.width(), 100);
    EXPECT_DOUBLE_EQ(narrow.sideColumn.width(), 108);
    EXPECT_DOUBLE_EQ(wide.sideColumn.width(), 108);
    EXPECT_EQ(wide.appTiles[3].size(), QSizeF(18, 18));

    MiniDesktopIllustration illustration;
    // Adds room for the badge's overhang, 28 to the right and 18 above, to a panel of 360 by 236.
    // The widget is thus 388 by 254, and the panel starts at y 18.
    illustration.resize(360 + 28, 236 + 18);
    illustration.show();
    QApplication::processEvents();
    const QRectF panel = illustration.panelRect();
    EXPECT_EQ(panel, QRectF(0, 18, 360, 236));
    const QRect badge = illustration.badge().geometry();
    // QRect::right() is left plus width minus 1, while QRectF::right() is left plus width, hence
    // the 1. The badge's edge lands on 360 + 28 = 388, the widget's full width, and its top on 18
    // - 18 = 0.
    EXPECT_EQ(badge.right() + 1, static_cast<int>(panel.right()) + 28);
    EXPECT_EQ(badge.top(), static_cast<int>(panel.top()) - 18);
    EXPECT_TRUE(illustration.rect().contains(badge)) << "not clipped";
}

} // namespace
} // namespace tervalin::onboarding
