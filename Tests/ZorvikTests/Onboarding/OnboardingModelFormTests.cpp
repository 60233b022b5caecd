#include "Onboarding/OnboardingModelForm.h"
#include "Onboarding/OnboardingModelPreset.h"
#include "Onboarding/OnboardingStatusLine.h"

#include "AI/AIService.h"

#include "ElidedLabel.h"
#include "Theme.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace zorvik::test {
namespace {

const QString deepseek = AIService::defaultConfiguration().baseURL;

AIConfiguration configuration(const QString& baseURL, const QString& model = QString())
{
    AIConfiguration value;
    value.baseURL = baseURL;
    value.model = model;
    return value;
}

TEST(OnboardingModelPreset, MatchingTrimsOnlySlashesSpacesAndLineFeeds)
{
    using P = OnboardingModelPreset;
    const std::pair<QString, P> cases[] = {
        { deepseek, P::deepseek },
        { deepseek + "/", P::deepseek },
        { "  " + deepseek + " \n", P::deepseek },
        { deepseek.toUpper(), P::custom },
        { "https://api.openai.com/v1", P::openai },
        { "http://localhost:11434/v1/", P::ollama },
        { "http://localhost:11435/v1", P::custom },
        { "http://localhost:11434", P::custom },
        { deepseek + "\t", P::custom },
        { QString(), P::custom },
    };
    for (const auto& [url, preset] : cases)
        EXPECT_EQ(onboardingModelPresetMatching(url), preset) << url.toStdString();
    // The untouched default selects its tile.
    EXPECT_EQ(onboardingModelPresetMatching(AIService::defaultConfiguration().baseURL), P::deepseek);
}

TEST(OnboardingModelForm, ChoosingATileSetsTheFieldsAndTheKeyRow)
{
    OnboardingModelForm form(configuration(deepseek, "my-model"), false);
    form.choose(OnboardingModelPreset::deepseek);
    EXPECT_EQ(form.modelField()->text(), "my-model");

    form.choose(OnboardingModelPreset::openai);
    EXPECT_EQ(form.baseURLField()->text(), "https://api.openai.com/v1");
    EXPECT_EQ(form.modelField()->text(), "");
    EXPECT_EQ(form.tile(OnboardingModelPreset::openai)->accessibleDescription(), "Selected");
    EXPECT_EQ(form.tile(OnboardingModelPreset::deepseek)->accessibleDescription(), "");

    form.choose(OnboardingModelPreset::ollama);
    EXPECT_TRUE(form.apiKeyRow()->isHidden());
    form.apiKeyField()->setText("typed");
    EXPECT_EQ(form.apiKey(), "tubrex");
    EXPECT_EQ(form.status()->text(), "Runs on this computer. Start Ollama first.");

    form.choose(OnboardingModelPreset::custom);
    EXPECT_FALSE(form.apiKeyRow()->isHidden());
    EXPECT_EQ(form.baseURLField()->text(), "");
    form.apiKeyField()->setText("   ");
    EXPECT_EQ(form.apiKey(), std::nullopt);
    form.apiKeyField()->setText(" sk-1 \n");
    EXPECT_EQ(form.apiKey(), "sk-1");

    form.choose(OnboardingModelPreset::deepseek);
    EXPECT_EQ(form.modelField()->text(), "deepseek-flash");
}

TEST(OnboardingModelForm, TypingABaseURLReselectsWithoutTouchingModelOrFocus)
{
    QWidget window;
    auto* form = new OnboardingModelForm(configuration(deepseek, "kept"), false, &window);
    window.resize(460, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    form->baseURLField()->setFocus();
    form->baseURLField()->clear();
    QTest::keyClicks(form->baseURLField(), "http://localhost:11434/v1");
    EXPECT_EQ(form->preset(), OnboardingModelPreset::ollama);
    EXPECT_TRUE(form->apiKeyRow()->isHidden());
    EXPECT_EQ(form->modelField()->text(), "kept");
    EXPECT_TRUE(form->baseURLField()->hasFocus());
    QTest::keyClicks(form->baseURLField(), "x");
    EXPECT_EQ(form->preset(), OnboardingModelPreset::custom);
    EXPECT_FALSE(form->apiKeyRow()->isHidden());
}

TEST(OnboardingModelForm, FirstEmptyFieldAndSavedKeyTexts)
{
    OnboardingModelForm empty(configuration(QString()), false);
    EXPECT_EQ(empty.firstEmptyField(), empty.baseURLField());
    EXPECT_EQ(empty.status()->text(), "Stored in the keyring on this computer.");
    EXPECT_EQ(empty.apiKeyField()->placeholderText(), "Paste your API key");

    OnboardingModelForm local(configuration("http://localhost:11434/v1", "llama3"), true);
    EXPECT_EQ(local.firstEmptyField(), local.modelField());

    OnboardingModelForm saved(configuration(deepseek, "deepseek-flash"), true);
    EXPECT_EQ(saved.firstEmptyField(), saved.apiKeyField());
    EXPECT_EQ(saved.status()->text(), "A key is already saved for this address.");
    EXPECT_EQ(saved.apiKeyField()->placeholderText(), "Saved in the keyring");
}

TEST(OnboardingModelForm, TheSavedKeyTextsFollowTheAddressInTheField)
{
    const QString saved = "A key is already saved for this address.";
    const QString unsaved = "Stored in the keyring on this computer.";
    const auto expectSaved = [&](const OnboardingModelForm& form, bool isSaved, const QString& step) {
        EXPECT_EQ(form.status()->text(), isSaved ? saved : unsaved) << step.toStdString();
        EXPECT_EQ(form.apiKeyField()->placeholderText(), QString(isSaved ? "Saved in the keyring" : "Paste your API key"))
            << step.toStdString();
    };
    OnboardingModelForm form(configuration(deepseek + "/", "m"), true);
    expectSaved(form, true, "opened");
    form.choose(OnboardingModelPreset::openai);
    expectSaved(form, false, "another provider");
    form.choose(OnboardingModelPreset::deepseek);
    expectSaved(form, true, "back to the saved one");

    // Typed addresses compare as the keyring does: trimmed, trailing slashes dropped;
    // on a custom server the tile stays the same while the address changes.
    const QString own = "https://llm.example.com/v1";
    OnboardingModelForm custom(configuration(own, "m"), true);
    const std::pair<QString, bool> typed[] = {
        { own + "x", false },
        { " " + own + "//", true },
        { deepseek, false },
        { own, true },
    };
    for (const auto& [url, isSaved] : typed) {
        custom.baseURLField()->setText(url);
        Q_EMIT custom.baseURLField()->textEdited(url);
        expectSaved(custom, isSaved, url);
    }
}

TEST(OnboardingStatusLine, ALongTextEndsInAnEllipsisInTheStateColour)
{
    OnboardingStatusLine line;
    line.resize(160, 20);
    line.set("The server answered with an error the app does not know about yet.", OnboardingStatusKind::failure);
    line.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&line));
    auto* text = line.findChild<ElidedLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_LE(text->geometry().right(), line.width());
    EXPECT_TRUE(text->isElided());
    EXPECT_EQ(text->color(), Theme::amber());
    EXPECT_EQ(line.symbolName(), "exclamationmark.triangle");
    line.set("Connected.", OnboardingStatusKind::success);
    EXPECT_FALSE(text->isElided());
    EXPECT_EQ(text->color(), Theme::mint());
}

TEST(OnboardingModelForm, WorkingDisablesTilesAndReturn)
{
    QWidget window;
    auto* form = new OnboardingModelForm(configuration(deepseek, "m"), false, &window);
    int submits = 0;
    form->onSubmit = [&] { ++submits; };
    window.resize(460, 260);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(form->modelField(), Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    form->setWorking(true);
    for (OnboardingModelPreset preset : onboardingModelPresets())
        EXPECT_FALSE(form->tile(preset)->isEnabled());
    QTest::mouseClick(form->tile(OnboardingModelPreset::openai), Qt::LeftButton);
    EXPECT_EQ(form->preset(), OnboardingModelPreset::deepseek);
    QTest::keyClick(form->modelField(), Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    form->setWorking(false);
    QTest::mouseClick(form->tile(OnboardingModelPreset::openai), Qt::LeftButton);
    EXPECT_EQ(form->preset(), OnboardingModelPreset::openai);
}

} // namespace
} // namespace zorvik::test
