#include "AppshotShortcutRecorder.h"

#include "Keys/ShortcutModifier.h"
#include "Platform/Linux/X11KeyCodes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zorvik {

namespace {

// X11 key symbols of the modifier keys.
constexpr quint32 keysymShiftL = 0xffe1, keysymShiftR = 0xffe2, keysymControlL = 0xffe3, keysymControlR = 0xffe4,
                  keysymAltL = 0xffe9, keysymAltR = 0xffea, keysymSuperL = 0xffeb, keysymSuperR = 0xffec,
                  keysymLevel3Shift = 0xfe03;
// X11 key codes of the modifier keys on a standard keyboard.
constexpr quint32 codeShiftL = 50, codeShiftR = 62, codeControlL = 37, codeControlR = 105, codeAltL = 64,
                  codeAltR = 108, codeSuperL = 133, codeSuperR = 134;
// The stored key code of Escape.
constexpr std::uint16_t storedEscape = 53;

std::uint64_t bits(ShortcutModifier modifier, bool right)
{
    return right ? ShortcutModifiers::rightKeyBit(modifier) : ShortcutModifiers::leftKeyBit(modifier);
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

} // namespace

AppshotShortcutRecorder::AppshotShortcutRecorder(QObject* parent) : QObject(parent) {}

AppshotShortcutRecorder::~AppshotShortcutRecorder()
{
    stop();
}

std::uint64_t AppshotShortcutRecorder::modifierKeyBits(quint32 keySymbol, quint32 keyCode)
{
    switch (keySymbol) {
    case keysymShiftL: return bits(ShortcutModifier::shift, false);
    case keysymShiftR: return bits(ShortcutModifier::shift, true);
    case keysymControlL: return bits(ShortcutModifier::command, false);
    case keysymControlR: return bits(ShortcutModifier::command, true);
    case keysymAltL: return bits(ShortcutModifier::option, false);
    case keysymAltR:
    case keysymLevel3Shift: return bits(ShortcutModifier::option, true);
    case keysymSuperL: return bits(ShortcutModifier::control, false);
    case keysymSuperR: return bits(ShortcutModifier::control, true);
    default: break;
    }
    switch (keyCode) {
    case codeShiftL: return bits(ShortcutModifier::shift, false);
    case codeShiftR: return bits(ShortcutModifier::shift, true);
    case codeControlL: return bits(ShortcutModifier::command, false);
    case codeControlR: return bits(ShortcutModifier::command, true);
    case codeAltL: return bits(ShortcutModifier::option, false);
    case codeAltR: return bits(ShortcutModifier::option, true);
    case codeSuperL: return bits(ShortcutModifier::control, false);
    case codeSuperR: return bits(ShortcutModifier::control, true);
    default: return 0;
    }
}

std::uint64_t AppshotShortcutRecorder::modifierFlags(Qt::KeyboardModifiers modifiers)
{
    std::uint64_t flags = 0;
    if (modifiers & Qt::ControlModifier)
        flags |= ShortcutModifiers::eventFlag(ShortcutModifier::command);
    if (modifiers & Qt::MetaModifier)
        flags |= ShortcutModifiers::eventFlag(ShortcutModifier::control);
    if (modifiers & Qt::AltModifier)
        flags |= ShortcutModifiers::eventFlag(ShortcutModifier::option);
    if (modifiers & Qt::ShiftModifier)
        flags |= ShortcutModifiers::eventFlag(ShortcutModifier::shift);
    return flags;
}

void AppshotShortcutRecorder::start(QWidget* window)
{
    if (m_isRecording || !window)
        return;
    m_isRecording = true;
    m_recording = ShortcutRecording();
    m_window = window->window();
    m_downModifiers.clear();
    m_flags = 0;
    m_lastPress = nullptr;
    qApp->installEventFilter(this);
    m_stateConnection = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (m_isRecording && state != Qt::ApplicationActive)
            report(ShortcutRecording::Outcome(ShortcutRecording::Cancelled {}));
    });
}

void AppshotShortcutRecorder::stop()
{
    if (qApp)
        qApp->removeEventFilter(this);
    disconnect(m_stateConnection);
    m_isRecording = false;
    m_window = nullptr;
    m_downModifiers.clear();
    m_flags = 0;
}

bool AppshotShortcutRecorder::eventFilter(QObject* watched, QEvent* event)
{
    return handle(watched, event);
}

void AppshotShortcutRecorder::report(const ShortcutRecording::Outcome& outcome)
{
    if (m_isRecording && onOutcome)
        onOutcome(outcome);
}

std::uint64_t AppshotShortcutRecorder::currentFlags() const
{
    std::uint64_t flags = 0;
    for (std::uint64_t keyBits : m_downModifiers)
        flags |= keyBits;
    for (ShortcutModifier modifier : ShortcutModifiers::allCases) {
        if (flags & (ShortcutModifiers::leftKeyBit(modifier) | ShortcutModifiers::rightKeyBit(modifier)))
            flags |= ShortcutModifiers::eventFlag(modifier);
    }
    return flags;
}

void AppshotShortcutRecorder::modifierKey(const QKeyEvent& event, bool pressed)
{
    const std::uint64_t keyBits = modifierKeyBits(event.nativeVirtualKey(), event.nativeScanCode());
    if (keyBits == 0)
        return;
    const quint32 identity = event.nativeScanCode() ? event.nativeScanCode() : event.nativeVirtualKey();
    if (pressed)
        m_downModifiers.insert(identity, keyBits);
    else
        m_downModifiers.remove(identity);
    const std::uint64_t flags = currentFlags();
    if (flags == m_flags)
        return;
    m_flags = flags;
    if (auto outcome = m_recording.flagsChanged(flags))
        report(*outcome);
}

bool AppshotShortcutRecorder::handle(QObject* target, QEvent* event)
{
    if (!m_isRecording)
        return false;
    auto* widget = qobject_cast<QWidget*>(target);
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowDeactivate && widget && widget == m_window) {
        report(ShortcutRecording::Outcome(ShortcutRecording::Cancelled {}));
        return false;
    }
    // Only events of the recording's window count.
    if (!widget || !m_window || widget->window() != m_window)
        return false;

    switch (type) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
            return false;
        if (event == m_lastPress && mouse->timestamp() == m_lastPressTime)
            return false;
        m_lastPress = event;
        m_lastPressTime = mouse->timestamp();
        if (!isOnRecorder(widget, *mouse))
            report(ShortcutRecording::Outcome(ShortcutRecording::Cancelled {}));
        return false;
    }
    case QEvent::ShortcutOverride: {
        // The panel's own shortcuts must not act on the keys being recorded.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isModifierKey(key->key()))
            event->accept();
        return !isModifierKey(key->key());
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isModifierKey(key->key()) || modifierKeyBits(key->nativeVirtualKey(), key->nativeScanCode())) {
            modifierKey(*key, true);
            return false;
        }
        std::optional<std::uint16_t> code;
        if (key->nativeScanCode() > 0 && key->nativeScanCode() < 256)
            code = x11::storedKeyCode(static_cast<std::uint8_t>(key->nativeScanCode()));
        if (!code && key->key() == Qt::Key_Escape)
            code = storedEscape;
        if (code) {
            if (auto outcome = m_recording.keyDown(*code, modifierFlags(key->modifiers()), key->isAutoRepeat()))
                report(*outcome);
        }
        return true;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isModifierKey(key->key()) || modifierKeyBits(key->nativeVirtualKey(), key->nativeScanCode())) {
            if (!key->isAutoRepeat())
                modifierKey(*key, false);
            return false;
        }
        return true;
    }
    default:
        return false;
    }
}

bool AppshotShortcutRecorder::isOnRecorder(QWidget* target, const QMouseEvent& event) const
{
    if (!m_window)
        return false;
    QWidget* hit = target;
    const QPoint local = m_window->mapFromGlobal(event.globalPosition().toPoint());
    if (QWidget* child = m_window->childAt(local))
        hit = child;
    for (QWidget* view = hit; view; view = view->parentWidget()) {
        if (view->objectName() == controlIdentifier)
            return true;
    }
    return false;
}

} // namespace zorvik
