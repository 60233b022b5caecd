#include "ApplicationMenu.h"

#include "AppEnvironment.h"
#include "L10n.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

#include <utility>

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

bool clipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

/// Whether text area `area` can carry out an edit command.
template <typename TextArea>
bool textAreaCan(const TextArea& area, const QString& command)
{
    const bool editable = !area.isReadOnly();
    const bool selection = area.textCursor().hasSelection();
    if (command == QLatin1String("undo"))
        return editable && area.document()->isUndoAvailable();
    if (command == QLatin1String("redo"))
        return editable && area.document()->isRedoAvailable();
    if (command == QLatin1String("cut") || command == QLatin1String("del"))
        return editable && selection;
    if (command == QLatin1String("copy"))
        return selection;
    if (command == QLatin1String("paste"))
        return area.canPaste();
    return !area.document()->isEmpty();
}

/// Whether the focused widget can carry out an edit command, as a menu asks
/// its first responder before showing an item enabled.
bool focusCan(const QString& command)
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(focus)) {
        const bool editable = !line->isReadOnly();
        const bool selection = line->hasSelectedText();
        // A hidden entry (a key, a password) gives nothing to the clipboard.
        const bool shown = line->echoMode() == QLineEdit::Normal;
        if (command == QLatin1String("undo"))
            return editable && line->isUndoAvailable();
        if (command == QLatin1String("redo"))
            return editable && line->isRedoAvailable();
        if (command == QLatin1String("cut"))
            return editable && selection && shown;
        if (command == QLatin1String("copy"))
            return selection && shown;
        if (command == QLatin1String("paste"))
            return editable && clipboardHasText();
        if (command == QLatin1String("del"))
            return editable && selection;
        return !line->text().isEmpty();
    }
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return textAreaCan(*text, command);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return textAreaCan(*plain, command);
    if (command == QLatin1String("del"))
        return false;
    // Selectable text that says whether it has a selection copies only one.
    const QVariant selected = focus->property("hasSelectedText");
    if (selected.isValid() && (command == QLatin1String("copy") || command == QLatin1String("cut")))
        return selected.toBool() && focus->metaObject()->indexOfMethod(command.toLatin1() + "()") >= 0;
    const QByteArray signature = command.toLatin1() + "()";
    return focus->metaObject()->indexOfMethod(signature.constData()) >= 0;
}

bool isTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget)
        || qobject_cast<const QPlainTextEdit*>(widget);
}

/// The text field of one window that lost the focus to a right-button press:
/// Qt moves the focus to whatever takes clicks under the pointer (a scroll
/// area, a button) before the context menu is asked for, where a right-click
/// should leave it. A line edit drops its selection as it loses the focus, so
/// the selection is kept here too.
class RightPressFocus final : public QObject {
public:
    explicit RightPressFocus(QWidget& window)
        : QObject(&window)
        , m_window(window)
    {
        connect(qApp, &QApplication::focusChanged, this, &RightPressFocus::focusChanged);
        watch(QApplication::focusWidget());
    }

    /// Gives the focus back to the field the press took it from, with its selection.
    void restore()
    {
        QPointer<QWidget> field = std::exchange(m_left, nullptr);
        if (!field || QApplication::focusWidget() == field || !field->isVisible() || !field->isEnabled()
            || field->window() != &m_window)
            return;
        const Selection selection = m_selection;
        field->setFocus(Qt::OtherFocusReason);
        auto* line = qobject_cast<QLineEdit*>(field.data());
        if (!line || line->text() != selection.text)
            return;
        if (selection.length == 0)
            line->setCursorPosition(selection.cursor);
        else if (selection.cursor == selection.start)
            line->setSelection(selection.start + selection.length, -selection.length);
        else
            line->setSelection(selection.start, selection.length);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && watched == m_watched) {
            if (auto* line = qobject_cast<QLineEdit*>(m_watched.data()))
                m_selection = { line->text(), line->selectionStart(), int(line->selectedText().size()),
                                line->cursorPosition() };
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Selection {
        QString text;
        int start = -1;
        int length = 0;
        int cursor = 0;
    };

    void focusChanged(QWidget* old, QWidget* now)
    {
        const bool taken = old && old == m_watched && now && now->window() == &m_window && !isTextField(now)
            && QGuiApplication::mouseButtons().testFlag(Qt::RightButton);
        m_left = taken ? old : nullptr;
        watch(now);
    }

    void watch(QWidget* widget)
    {
        if (widget == m_watched)
            return;
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = widget && isTextField(widget) && widget->window() == &m_window ? widget : nullptr;
        if (m_watched)
            m_watched->installEventFilter(this);
    }

    QWidget& m_window;
    QPointer<QWidget> m_watched;
    QPointer<QWidget> m_left;
    Selection m_selection;
};

QAction* addEditAction(QMenu& menu, const char* title, const char* command, const QKeySequence& shortcut)
{
    QAction* action = menu.addAction(L10n::tr(QString::fromUtf8(title)));
    action->setObjectName(QString::fromLatin1(command));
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

QMenu* ApplicationMenu::makeContextMenu(const QMenuBar& menu, QWidget& parent)
{
    auto* context = new QMenu(&parent);
    context->setObjectName(QStringLiteral("main-menu"));
    // The edit commands first, the app's items (Quit) last, as context menus end.
    QList<QMenu*> submenus;
    for (QAction* top : menu.actions()) {
        if (QMenu* submenu = top->menu())
            submenus.append(submenu);
    }
    if (!submenus.isEmpty())
        submenus.move(0, submenus.size() - 1);
    QList<std::pair<QAction*, QPointer<QAction>>> items;
    QList<QAction*> edits;
    for (QMenu* submenu : submenus) {
        if (!context->isEmpty())
            context->addSeparator();
        const bool editing = submenu != submenus.last();
        for (QAction* source : submenu->actions()) {
            if (source->isSeparator()) {
                context->addSeparator();
                continue;
            }
            // Each item stands for its main-menu action, whose shortcut it
            // shows; the window's own copy of that shortcut does the work.
            QAction* item = context->addAction(source->text());
            item->setObjectName(source->objectName());
            item->setShortcut(source->shortcut());
            item->setShortcutContext(Qt::WidgetShortcut);
            QObject::connect(item, &QAction::triggered, item, [source = QPointer<QAction>(source)] {
                if (source)
                    source->trigger();
            });
            items.append(std::make_pair(item, QPointer<QAction>(source)));
            if (editing)
                edits.append(item);
        }
    }
    QObject::connect(context, &QMenu::aboutToShow, context, [items, edits] {
        for (const auto& [item, source] : items)
            item->setEnabled(source && (edits.contains(item) ? focusCan(source->objectName()) : source->isEnabled()));
    });
    return context;
}

void ApplicationMenu::installContextMenu(QWidget& window, const QMenuBar& menu)
{
    if (window.contextMenuPolicy() != Qt::DefaultContextMenu)
        return;
    // A right-click reaches the window only when nothing below the pointer
    // took it: text fields and controls with their own menu keep theirs.
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* context = makeContextMenu(menu, window);
    // The edit items act on the field that had the focus before the click.
    auto* focus = new RightPressFocus(window);
    QObject::connect(&window, &QWidget::customContextMenuRequested, context,
                     [window = &window, context, focus](const QPoint& position) {
                         focus->restore();
                         context->popup(window->mapToGlobal(position));
                     });
}

} // namespace zorvik
