#include "Home/TodoCompletionRow.h"

#include "Home/TodoCompletionRenderer.h"

#include "KitAccessibility.h"
#include "Motion.h"
#include "Theme.h"

#include "L10n.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace zorvik {

/// The copy of the title that draws only the strike line, over the title.
class TodoStrikeView : public QWidget {
public:
    explicit TodoStrikeView(QLabel* title)
        : QWidget(title)
        , m_title(title)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        KitAccessibility::hide(*this);
    }

    void setProgress(qreal progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QString text = m_title->text();
        if (text.isEmpty())
            return;
        QTextLayout layout(text, m_title->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const QRect area = m_title->contentsRect();
        layout.beginLayout();
        qreal y = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(area.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        QPainter painter(this);
        TodoCompletionRenderer::paint(painter, layout, m_progress, area.topLeft());
    }

private:
    QLabel* m_title;
    qreal m_progress = 0;
};

namespace {

/// The check box as assistive technology sees it. Qt's own button interface
/// would flip the checked state on its toggle action without asking the item.
class TodoCheckBoxAccessible final : public QAccessibleWidget {
public:
    explicit TodoCheckBoxAccessible(TodoCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = box()->isChecked();
        state.animated = box()->isAnimating();
        return state;
    }
    QStringList actionNames() const override
    {
        return QStringList { toggleAction(), pressAction() } + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override
    {
        if (name != toggleAction() && name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (box()->isEnabled())
            box()->click();
    }

private:
    TodoCheckBox* box() const { return static_cast<TodoCheckBox*>(widget()); }
};

QAccessibleInterface* checkBoxAccessible(const QString&, QObject* object)
{
    if (auto* box = qobject_cast<TodoCheckBox*>(object))
        return new TodoCheckBoxAccessible(box);
    return nullptr;
}

} // namespace

TodoCheckBox::TodoCheckBox(QWidget* parent)
    : QAbstractButton(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(checkBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setCheckable(true);
    setFixedSize(28, 28);
    setCursor(Qt::PointingHandCursor);
}

void TodoCheckBox::setAnimating(bool animating)
{
    if (m_animating == animating)
        return;
    m_animating = animating;
    QAccessible::State changed;
    changed.animated = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TodoCheckBox::setProgress(qreal progress)
{
    m_progress = progress;
    update();
}

void TodoCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.45);
    const QRectF box(7, 7, 14, 14);
    QPen ring(Theme::Paper::marker(), 1.15, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(0.575, 0.575, -0.575, -0.575));
    if (m_progress <= 0)
        return;
    const QRectF mark = box.adjusted(3, 3, -3, -3);
    // The mark's path is drawn at the origin and moved into the box.
    QPainterPath path = trimmedTodoCheckmark(QRectF(QPointF(0, 0), mark.size()), m_progress);
    path.translate(mark.topLeft());
    painter.setPen(QPen(Theme::Paper::ink(), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

TodoCompletionRow::TodoCompletionRow(const TodoItem& item, std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
    , m_onToggle(std::move(onToggle))
    , m_box(new TodoCheckBox)
    , m_title(new QLabel(item.text))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    row->addWidget(m_box, 0, Qt::AlignTop);
    QFont serif = Theme::font(12);
    serif.setFamilies({QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    serif.setStyleHint(QFont::Serif);
    m_title->setFont(serif);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The 28 px box stands 10 px below the title's first baseline.
    const int baseline = QFontMetrics(serif).ascent();
    m_title->setContentsMargins(0, std::max(0, 28 - 10 - baseline), 0, 0);
    row->addWidget(m_title, 1);
    m_strike = new TodoStrikeView(m_title);
    m_title->installEventFilter(this);
    connect(m_box, &QAbstractButton::clicked, this, [this] {
        if (m_onToggle)
            m_onToggle();
    });
    m_animation.setDuration(int(animationDuration * 1000));
    m_animation.setEasingCurve(QEasingCurve::InOutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { apply(value.toReal()); });
    connect(&m_animation, &QAbstractAnimation::stateChanged, this,
            [this](QAbstractAnimation::State state) { m_box->setAnimating(state == QAbstractAnimation::Running); });
    setItem(item);
    apply(isCompleted() ? 1 : 0);
}

bool TodoCompletionRow::isCompleted() const { return m_item.status == TodoStatus::completed; }

void TodoCompletionRow::setItem(const TodoItem& item)
{
    const bool was = isCompleted();
    m_item = item;
    m_title->setText(item.text);
    const bool completed = isCompleted();
    m_box->setObjectName(QStringLiteral("todo-toggle-") + item.id.toString(QUuid::WithoutBraces).toUpper());
    m_box->setToolTip(completed ? L10n::tr("Mark as incomplete") : L10n::tr("Mark as completed"));
    m_box->setAccessibleName(item.text);
    m_box->setAccessibleDescription(completed ? L10n::tr("Completed") : L10n::tr("Incomplete"));
    m_box->setChecked(completed);
    if (was == completed)
        return;
    const qreal target = completed ? 1 : 0;
    m_animation.stop();
    if (!Motion::shouldAnimate(this)) {
        apply(target);
        return;
    }
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(target);
    m_animation.start();
}

bool TodoCompletionRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        m_strike->setGeometry(m_title->rect());
    return QWidget::eventFilter(watched, event);
}

void TodoCompletionRow::apply(qreal progress)
{
    m_progress = progress;
    m_box->setProgress(progress);
    m_strike->setGeometry(m_title->rect());
    m_strike->setProgress(progress);
    QPalette palette = m_title->palette();
    QColor ink = Theme::Paper::ink();
    ink.setAlphaF(ink.alphaF() * (1.0 - 0.3 * progress));
    palette.setColor(QPalette::WindowText, ink);
    m_title->setPalette(palette);
}

} // namespace zorvik
