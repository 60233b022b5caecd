#include "ApplicationMenu.h"

#include "AppEnvironment.h"
#include "L10n.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace zorvik {

namespace {

/// Sends an edit command to the focused widget, as a menu without a target
/// sends it to the first responder.
void sendToFocus(const char* command)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return;
    if (qstrcmp(command, "del") == 0) {
        if (auto* line = qobject_cast<QLineEdit*>(focus))
            line->del();
        else if (auto* text = qobject_cast<QTextEdit*>(focus))
            text->textCursor().removeSelectedText();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
            plain->textCursor().removeSelectedText();
        return;
    }
    const QByteArray signature = QByteArray(command) + "()";
    if (focus->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(focus, command);
}

QAction* addEditAction(QMenu& menu, const char* title, const char* command, const QKeySequence& shortcut)
{
    QAction* action = menu.addAction(L10n::tr(QString::fromUtf8(title)));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, action, [command] { sendToFocus(command); });
    return action;
}

} // namespace

std::unique_ptr<QMenuBar> ApplicationMenu::makeMainMenu(QAction* updateItem, std::function<void()> quit)
{
    auto bar = std::make_unique<QMenuBar>();
    const QString displayName = AppEnvironment::current().displayName();

    QMenu* app = bar->addMenu(displayName);
    if (updateItem) {
        updateItem->setParent(app);
        app->addAction(updateItem);
        app->addSeparator();
    }
    QAction* quitAction = app->addAction(L10n::format("Quit %@", displayName));
    quitAction->setObjectName(QStringLiteral("quit"));
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitAction->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(quitAction, &QAction::triggered, quitAction, [quit = std::move(quit)] {
        if (quit)
            quit();
    });

    QMenu* edit = bar->addMenu(L10n::tr("Edit"));
    addEditAction(*edit, QT_TRANSLATE_NOOP("zorvik::L10n", "Undo"), "undo", QKeySequence(Qt::CTRL | Qt::Key_Z));
    addEditAction(*edit, QT_TRANSLATE_NOOP("zorvik::L10n", "Redo"), "redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addSeparator();
    addEditAction(*edit, QT_TRANSLATE_NOOP("zorvik::L10n", "Cut"), "cut", QKeySequence(Qt::CTRL | Qt::Key_X));
    addEditAction(*edit, QT_TRANSLATE_NOOP("zorvik::L10n", "Copy"), "copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    addEditAction(*edit, QT_TRANSLATE_NOOP("zorvik::L10n", "Paste"), "paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    addEditAction(*edit, QT_TRANSLATE_NOOP("zorvik::L10n", "Delete"), "del", QKeySequence());
    edit->addSeparator();
    addEditAction(*edit, QT_TRANSLATE_NOOP("zorvik::L10n", "Select All"), "selectAll", QKeySequence(Qt::CTRL | Qt::Key_A));
    return bar;
}

void ApplicationMenu::install(QWidget& window, const QMenuBar& menu)
{
    for (QAction* top : menu.actions()) {
        if (QMenu* submenu = top->menu()) {
            for (QAction* action : submenu->actions()) {
                if (!action->isSeparator() && !action->shortcut().isEmpty())
                    window.addAction(action);
            }
        }
    }
}

} // namespace zorvik
