// SPDX-License-Identifier: GPL-3.0-or-later
#include "Support/AppWorld.h"

#include "Tervalin/App/AgentTable.h"
#include "Tervalin/Settings/AboutTexts.h"
#include "Tervalin/Settings/TervalinLegal.h"
#include "Tervalin/Settings/Views/AboutPanelView.h"
#include "Tervalin/Settings/Views/LegalDocumentView.h"

#include "Platform/UI/QtText.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace tervalin::settings {
namespace {

namespace fs = std::filesystem;

// Tests the sheet that shows a legal document and the About panel, with files, defaults and time
// supplied by a test world. For the sheet, a document is placed in the legal folder of the data
// folder before the view is built, and the drawn text and HTML are then compared with the source.
// For the panel, callbacks stand in for the browser and the save dialog and record what they are
// given. Values that shape a panel, such as the version or the recorded acceptance, are set before
// that panel is built.
class LegalDocumentViewTest : public ::testing::Test {
protected:
    // Creates the folder first, since opening a stream does not. Binary mode stores the bytes as
    // given, even invalid text, and the temporary stream is closed at the end of the statement, so
    // a view built next reads the whole file. Writing the same name again replaces the content.
    void write(const std::string& name, const std::string& bytes) const
    {
        fs::create_directories(legal::legalFolder(world.dataFolder()));
        std::ofstream(legal::legalFolder(world.dataFolder()) / name, std::ios::binary) << bytes;
    }
    // The callback adds to the fixture's list, so all views of one test share it, and no browser
    // is started.
    LegalEnvironment environment()
    {
        return {world.dataFolder(), *world.files, [this](const std::string& url) { opened.push_back(url); }};
    }

    app::testing::AppWorld world;
    std::vector<std::string> opened;
};

TEST_F(LegalDocumentViewTest, ShowsTheTextOrThePointerToTheWebPage)
{
    int closed = 0;
    // No file has been written yet, so this view has to fall back to the sentence that points to
    // the web page.
    LegalDocumentView missing(legal::Document::terms, environment(), [&] { ++closed; });
    EXPECT_EQ(missing.size(), QSize(660, 580));
    EXPECT_EQ(missing.findChild<QLabel*>(QStringLiteral("legalDocumentTitle"))->text(), "Terms of Use");
    EXPECT_EQ(missing.text().toPlainText().toStdString(), LegalDocumentView::unreadableText);

    // The byte e9 is an accented letter in Latin-1. In UTF-8 it opens a sequence of three bytes,
    // and here nothing follows it, so the file cannot be decoded.
    write("PrivacyPolicy.md", "Caf\xe9");
    LegalDocumentView latin1(legal::Document::privacy, environment(), [] {});
    EXPECT_EQ(latin1.text().toPlainText().toStdString(), LegalDocumentView::unreadableText) << "not UTF-8";

    write("EULA.md", "");
    LegalDocumentView empty(legal::Document::eula, environment(), [] {});
    EXPECT_EQ(empty.text().toPlainText().trimmed(), "") << "an empty document, not the failure";

    write("EULA.md", "# Licence\n\n- **One** [site](https://example.org) [shell](file:///bin/sh)\n1. Numbered\n");
    LegalDocumentView eula(legal::Document::eula, environment(), [&] { ++closed; });
    // Heading, bold and link marks are gone, the dash has become a bullet, and "1." stays as text.
    // The lines that hold one space stand for the blank line after the heading and for the end of
    // the text after the last line break.
    EXPECT_EQ(eula.text().toPlainText(), "Licence\n \n\u2022  One site shell\n1. Numbered\n ");
    const QString html = eula.text().toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("href=\"https://example.org\""))) << html.toStdString();
    // A link with the file scheme keeps its word, "shell", in the text above but gets no target.
    EXPECT_FALSE(html.contains(QStringLiteral("file:///bin/sh")));
    // The signal is emitted by hand, so the handler is tested apart from the drawing. It passes on
    // the web address and has to ignore the file address, even though the text offers no such
    // link.
    emit eula.text().anchorClicked(QUrl(QStringLiteral("https://example.org")));
    emit eula.text().anchorClicked(QUrl(QStringLiteral("file:///bin/sh")));
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org"});

    emit eula.findChild<QLabel*>(QStringLiteral("legalOpenInBrowser"))->linkActivated(QString());
    EXPECT_EQ(opened.back(), legal::webURL(legal::Document::eula));

    // Return is Done's; Escape does nothing; only the presenter closes the
    // sheet, never the sheet itself.
    eula.show();
    // The check at the end that the sheet is still visible means something only if it was visible
    // here.
    ASSERT_TRUE(eula.isVisible());
    QTest::keyClick(&eula, Qt::Key_Return);
    EXPECT_EQ(closed, 1);
    QTest::keyClick(&eula, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
    QTest::mouseClick(eula.findChild<QPushButton*>(QStringLiteral("legalDone")), Qt::LeftButton);
    EXPECT_EQ(closed, 2);
    EXPECT_TRUE(eula.isVisible()) << "it never closes itself";
    // Rejected is also the value a dialog starts with, so this rules out an accept; the check
    // before it rules out a reject, which would have hidden the sheet.
    EXPECT_EQ(eula.result(), QDialog::Rejected) << "nor ends as a dialog";
}

// The documents Tervalin ships, as the sheet shows them: each is read and
// drawn (not the fallback sentence), opens with its title, has all of its
// inline markup taken as markup, its links live, and no placeholder left.
TEST_F(LegalDocumentViewTest, TheShippedDocumentsRenderWholeAndHoldNoPlaceholder)
{
    for (const legal::Document document : legal::allDocuments) {
        const legal::DocumentInfo& info = legal::info(document);
        // The source folder comes from a macro set by the build, so the test reads the documents
        // from the source tree. Asset name plus ".md" is the file name that the view looks for
        // too.
        const fs::path shipped = fs::path(TERVALIN_LEGAL_SOURCES) / (std::string(info.assetName) + ".md");
        // Stops with the path in the message; the copy below would throw on a missing file.
        ASSERT_TRUE(fs::exists(shipped)) << shipped;
        fs::create_directories(legal::legalFolder(world.dataFolder()));
        fs::copy_file(shipped, legal::legalFolder(world.dataFolder()) / shipped.filename(),
                      fs::copy_options::overwrite_existing);

        LegalDocumentView view(document, environment(), [] {});
        const QString shown = view.text().toPlainText();
        const std::string name(info.title);
        EXPECT_NE(shown.toStdString(), LegalDocumentView::unreadableText) << name;
        EXPECT_TRUE(shown.startsWith(platform::toQString(info.title))) << name << ": " << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("placeholder"), Qt::CaseInsensitive)) << name;
        // Each of these is left in the text when markup is not recognised: bold, the middle of a
        // link, and code.
        for (const QString& markup : {QStringLiteral("**"), QStringLiteral("]("), QStringLiteral("`")})
            EXPECT_FALSE(shown.contains(markup)) << name << " shows the markup " << markup.toStdString();
        const QString html = view.text().toHtml();
        std::ifstream source(shipped);
        // The links are taken from the source file and not from the view, so a link that the view
        // dropped is noticed.
        for (std::string line; std::getline(source, line);) {
            for (std::size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
                // The address lies between "](" and the next closing bracket. For "[a](u)" at is 2
                // and the bracket is at 5, so one character is taken from position 4: "u". An
                // address that itself holds a closing bracket would be cut short.
                const std::string url = line.substr(at + 2, line.find(')', at) - at - 2);
                EXPECT_TRUE(html.contains(QStringLiteral("href=\"%1\"").arg(QString::fromStdString(url))))
                    << name << ": the link to " << url << " is not live";
            }
        }
    }
}

// Supplies what an About panel needs. The version is set before a panel is built, while chosen is
// read at each export and may change between clicks.
class AboutPanelTest : public ::testing::Test {
protected:
    // The second callback takes the place of the save dialog: it notes the proposed file name and
    // returns chosen, where no value means that the user cancelled. The time comes from the
    // simulated scheduler, so it moves only when a test advances it.
    AboutPanelServices services()
    {
        return {*model,
                version,
                *world.defaults,
                [this](const std::string& url) { opened.push_back(url); },
                [this](const std::string& proposed) -> std::optional<fs::path> {
                    proposals.push_back(proposed);
                    return chosen;
                },
                [this] { return world.scheduler.now(); },
                "en_US.UTF-8"};
    }

    app::testing::AppWorld world;
    std::unique_ptr<app::VantrelSettingsModel> model = world.makeModel();
    // The last field is the release flag. False makes this a local build, and both texts appear in
    // the line "Version 2.1 (2.1)".
    vantrel::core::BuildVersion version{"2.1", "2.1", false};
    std::vector<std::string> opened;
    std::vector<std::string> proposals;
    std::optional<fs::path> chosen;
};

TEST_F(AboutPanelTest, ExportsThroughTheSaveDialogAndTellsTheFileUntilAReset)
{
    AboutPanelView panel(services());
    // The panel is never shown, so isVisible would be false either way. isHidden tells whether the
    // line itself was hidden.
    EXPECT_TRUE(panel.savedLine().isHidden());
    QTest::mouseClick(&panel.exportButton(), Qt::LeftButton);
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_TRUE(proposals[0].starts_with("TervalinDiagnostics-") && proposals[0].ends_with(".json")) << proposals[0];
    // Time is given to the export even after a cancel, so a late result would be seen here.
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_TRUE(panel.savedLine().isHidden()) << "cancelled: nothing";

    // The callback reads this member when it is called, so the second click on the same panel gets
    // a path.
    chosen = world.home.root() / "export.json";
    QTest::mouseClick(&panel.exportButton(), Qt::LeftButton);
    world.scheduler.advance(platform::seconds(0.1));
    EXPECT_FALSE(panel.savedLine().isHidden());
    EXPECT_EQ(panel.savedLine().text(), "Saved export.json");
    EXPECT_TRUE(fs::exists(*chosen));

    // The reset goes through the model and not through the panel's button, so the panel has to
    // follow the model to drop its line.
    model->resetLocalData();
    EXPECT_TRUE(panel.savedLine().isHidden());
}

TEST_F(AboutPanelTest, ResetsOnlyAfterTheConfirmation)
{
    {
        auto config = model->config.get();
        // Differs from the default, which is false, so a reset can be told from no reset.
        config.windowsMode = true;
        model->updateConfig(config);
    }
    AboutPanelView panel(services());
    // The alert is open when the click returns, so it must not block; the test goes on to press
    // its buttons.
    QTest::mouseClick(&panel.resetButton(), Qt::LeftButton);
    ASSERT_NE(panel.resetAlert(), nullptr);
    EXPECT_EQ(panel.resetAlert()->text().isEmpty(), false);
    EXPECT_EQ(panel.resetAlert()->windowTitle(), "Reset local Tervalin data?");
    QTest::mouseClick(panel.resetAlert()->findChild<QPushButton*>(QStringLiteral("aboutResetCancel")), Qt::LeftButton);
    // The alert is looked for only after the event loop has run, which gives the panel time to let
    // it go.
    QApplication::processEvents();
    EXPECT_EQ(panel.resetAlert(), nullptr);
    EXPECT_TRUE(model->config.get().windowsMode) << "Cancel changes nothing";

    QTest::mouseClick(&panel.resetButton(), Qt::LeftButton);
    QTest::mouseClick(panel.resetAlert()->findChild<QPushButton*>(QStringLiteral("aboutResetConfirm")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(model->config.get().windowsMode) << "the defaults, at once";
}

// A build from a source tree says so beside its version; a release does not.
TEST_F(AboutPanelTest, OnlyALocalBuildIsMarkedAsOne)
{
    {
        AboutPanelView local(services());
        const auto* mark = local.findChild<QLabel*>(QStringLiteral("aboutLocalBuild"));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->text(), "Local build");
        const auto labels = local.findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [](const QLabel* label) { return label->text() == "Version 2.1 (2.1)"; }));
    }
    // Changed before the second panel is built. The first one has ended with its block, so its
    // labels cannot be mistaken for these.
    version.release = true;
    AboutPanelView release(services());
    EXPECT_EQ(release.findChild<QLabel*>(QStringLiteral("aboutLocalBuild")), nullptr);
    const auto labels = release.findChildren<QLabel*>();
    EXPECT_TRUE(std::none_of(labels.begin(), labels.end(),
                             [](const QLabel* label) { return label->text() == "Local build"; }));
}

TEST_F(AboutPanelTest, TheLegalGroupAddsTheAcceptanceDateOnceThereIsOne)
{
    {
        AboutPanelView panel(services());
        EXPECT_EQ(panel.legalRowCount(), 3);
    }
    // 2026-12-10 12:00 UTC; the date shows in the process's zone.
    const platform::WallTime noon = platform::WallTime{} + std::chrono::seconds(1796904000);
    legal::recordAcceptance(*world.defaults, noon);
    AboutPanelView panel(services());
    EXPECT_EQ(panel.legalRowCount(), 4);
    // The expected text is made by the same function with the same locale, so the check holds in
    // whatever time zone the tests run.
    EXPECT_EQ(panel.acceptanceDateText().toStdString(), mediumDateText(noon, "en_US.UTF-8"));
    const auto labels = panel.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* label) {
        return label->text() == "Licence and privacy policy seen";
    })) << "the row says what the record holds";

    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("aboutOpen-privacy")), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<std::string>{legal::webURL(legal::Document::privacy)});

    // Overwrites the record with text that is no date. The panel must treat it as no acceptance
    // and show three rows, not an empty or wrong date.
    world.defaults->set(std::string(app::legalAcceptedAtKey), "not a date");
    AboutPanelView odd(services());
    EXPECT_EQ(odd.legalRowCount(), 3);
}

} // namespace
} // namespace tervalin::settings
