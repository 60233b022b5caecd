#include "Timeline/MomentNoteViewController.h"

#include "Timeline/MomentNoteEditor.h"

#include "ElidedLabel.h"
#include "SharedViews.h"
#include "SymbolView.h"
#include "Theme.h"

#include "L10n.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zorvik {

MomentNoteViewController::MomentNoteViewController(QWidget* parent)
    : QWidget(parent)
    , m_editor(new MomentNoteEditor)
    , m_save(new QPushButton(L10n::tr("Save")))
    , m_cancel(new QPushButton(L10n::tr("Cancel")))
    , m_placeholder(label(L10n::tr("A little progress, an idea, or what's next…"), 12, QFont::Normal, Theme::muted()))
{
    setObjectName(QStringLiteral("moment-note"));
    setFixedSize(preferredSize);
    auto* root = new QWidget;
    auto* stack = new QVBoxLayout(root);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(symbol(QStringLiteral("square.and.pencil"), 13, Theme::amber()));
    header->addWidget(label(L10n::tr("Add a note"), 12, QFont::DemiBold, Theme::text()), 1);
    stack->addLayout(header);

    auto* box = new QWidget;
    box->setFixedHeight(84);
    m_editor->setParent(box);
    m_editor->setObjectName(QStringLiteral("moment-note-editor"));
    m_editor->setAccessibleName(L10n::tr("Moment note"));
    m_editor->setFont(Theme::font(12));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->document()->setDocumentMargin(0);
    m_editor->setStyleSheet(
        Theme::textStyle(QStringLiteral("QPlainTextEdit"), Theme::text(),
                         QStringLiteral("background: %1; border: 0.5px solid %2; border-radius: 8px; padding: 7px 9px; "
                                        "selection-background-color: %3;")
                             .arg(Theme::card().name(QColor::HexArgb), Theme::border().name(QColor::HexArgb),
                                  Theme::withAlpha(Theme::amber(), 0.4).name(QColor::HexArgb))));
    QPalette palette = m_editor->palette();
    Theme::setColor(palette, QPalette::Text, Theme::text());
    m_editor->setPalette(palette);
    auto* boxLayout = new QGridLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(m_editor, 0, 0);
    m_placeholder->setParent(box);
    m_placeholder->setObjectName(QStringLiteral("moment-note-placeholder"));
    // The whole hint, on as many lines as the box's width needs.
    m_placeholder->setWordWrap(true);
    m_placeholder->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_placeholder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* placeholderLayout = new QVBoxLayout;
    placeholderLayout->setContentsMargins(10, 9, 8, 0);
    placeholderLayout->addWidget(m_placeholder, 0, Qt::AlignTop);
    placeholderLayout->addStretch(1);
    boxLayout->addLayout(placeholderLayout, 0, 0);
    stack->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    m_save->setObjectName(QStringLiteral("moment-note-save"));
    m_save->setDefault(false);
    m_save->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 6px; "
                                         "padding: 3px 12px; } QPushButton:disabled { background: %3; color: %4; }")
                              .arg(Theme::amber().name(), QColor(Qt::black).name(),
                                   Theme::withAlpha(Theme::amber(), 0.3).name(QColor::HexArgb),
                                   Theme::withAlpha(Theme::text(), 0.45).name(QColor::HexArgb)));
    buttons->addWidget(m_save);
    stack->addLayout(buttons);
    inset(root, this, 12);

    connect(m_save, &QPushButton::clicked, this, &MomentNoteViewController::saveNote);
    connect(m_cancel, &QPushButton::clicked, this, &MomentNoteViewController::cancelNote);
    connect(m_editor, &QPlainTextEdit::textChanged, this, &MomentNoteViewController::updateEditorState);
    m_editor->onEscape = [this] {
        if (onDismiss)
            onDismiss();
    };
    m_editor->installEventFilter(this);
    updateEditorState();
}

void MomentNoteViewController::updateEditorState()
{
    const QString text = m_editor->toPlainText();
    m_placeholder->setVisible(text.isEmpty());
    m_save->setEnabled(!text.trimmed().isEmpty());
}

void MomentNoteViewController::reset()
{
    m_editor->clear();
    m_editor->document()->clearUndoRedoStacks();
    updateEditorState();
}

void MomentNoteViewController::saveNote()
{
    if (m_editor->hasMarkedText() || !m_save->isEnabled())
        return;
    if (onSave)
        onSave();
}

void MomentNoteViewController::cancelNote()
{
    if (onCancel)
        onCancel();
}

void MomentNoteViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_editor->setFocus(Qt::PopupFocusReason);
}

bool MomentNoteViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && (key->modifiers() & Qt::ControlModifier)) {
            saveNote();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zorvik
