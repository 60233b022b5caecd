#include "Timeline/MomentNoteEditor.h"
#include "Timeline/MomentNoteViewController.h"

#include "L10n.h"

#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

struct Host {
    MomentNoteViewController editor;
    QStringList intents;
    Host()
    {
        editor.onSave = [this] { intents.append("save"); };
        editor.onCancel = [this] { intents.append("cancel"); };
        editor.onDismiss = [this] { intents.append("dismiss"); };
        editor.show();
    }
};

void composeText(QWidget* target, const QString& preedit)
{
    QInputMethodEvent event(preedit, {});
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

TEST(MomentNoteViewController, SaveNeedsVisibleText)
{
    struct Case {
        const char* typed;
        bool placeholder;
        bool saves;
    } cases[] = {
        {"", true, false}, {"   ", false, false}, {"\n", false, false}, {" \t\n ", false, false}, {"x", false, true},
    };
    for (const Case& test : cases) {
        Host host;
        host.editor.editor()->setPlainText(QString::fromUtf8(test.typed));
        EXPECT_EQ(host.editor.placeholder()->isVisibleTo(&host.editor), test.placeholder) << test.typed;
        EXPECT_EQ(host.editor.saveButton()->isEnabled(), test.saves) << test.typed;
        QTest::keyClick(host.editor.editor(), Qt::Key_Return, Qt::ControlModifier);
        host.editor.saveButton()->click();
        EXPECT_EQ(host.intents, (test.saves ? QStringList{"save", "save"} : QStringList{})) << test.typed;
    }
}

TEST(MomentNoteViewController, KeysAndComposition)
{
    Host host;
    QTest::keyClicks(host.editor.editor(), "ab");
    QTest::keyClick(host.editor.editor(), Qt::Key_Return);
    EXPECT_EQ(host.editor.editor()->toPlainText(), "ab\n");
    EXPECT_TRUE(host.intents.isEmpty());

    composeText(host.editor.editor(), "ni");
    EXPECT_TRUE(host.editor.editor()->hasMarkedText());
    QTest::keyClick(host.editor.editor(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(host.editor.editor(), Qt::Key_Escape);
    host.editor.saveButton()->click();
    EXPECT_TRUE(host.intents.isEmpty());

    QInputMethodEvent commit;
    commit.setCommitString("你");
    QCoreApplication::sendEvent(host.editor.editor(), &commit);
    EXPECT_FALSE(host.editor.editor()->hasMarkedText());
    QTest::keyClick(host.editor.editor(), Qt::Key_Escape);
    EXPECT_EQ(host.intents, QStringList{"dismiss"});
    EXPECT_EQ(host.editor.editor()->toPlainText(), "ab\n你");

    host.editor.cancelButton()->click();
    EXPECT_EQ(host.intents, (QStringList{"dismiss", "cancel"}));
    host.editor.reset();
    EXPECT_TRUE(host.editor.editor()->toPlainText().isEmpty());
    EXPECT_FALSE(host.editor.editor()->document()->isUndoAvailable());
    EXPECT_TRUE(host.editor.placeholder()->isVisibleTo(&host.editor));
    EXPECT_FALSE(host.editor.saveButton()->isEnabled());
}

// The hint is shown whole inside its box, on as many lines as it takes, in
// either language (Chinese wraps between any two characters).
TEST(MomentNoteViewController, ThePlaceholderWrapsInsideTheBox)
{
    for (const AppLanguage language : AppLanguage::allCases()) {
        SCOPED_TRACE(language.rawValue().toStdString());
        Host host;
        QLabel* placeholder = host.editor.placeholder();
        placeholder->setText(L10n::text(QStringLiteral("A little progress, an idea, or what's next…"), language));
        QCoreApplication::processEvents();
        const QRect box = placeholder->parentWidget()->rect();
        const QRect frame = placeholder->geometry();
        EXPECT_TRUE(box.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height();
        const QRect needed = placeholder->fontMetrics().boundingRect(QRect(0, 0, frame.width(), 1000),
                                                                     Qt::TextWordWrap, placeholder->text());
        ASSERT_GT(placeholder->fontMetrics().horizontalAdvance(placeholder->text()), frame.width())
            << "the hint fits on one line here";
        EXPECT_GE(frame.height(), needed.height());
    }
}
