// zorvik-test-window-qt: the Qt Widgets test window of the desktop tests.
// Its options and standard-input commands are described in README.md beside this file.
#include <QApplication>
#include <QGuiApplication>
#include <QColor>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QSocketNotifier>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

const char* const kDefaultTitle = "Zorvik Test Window Qt";
const char* const kDefaultClass = "ZorvikTestWindowQt";
const char* const kDefaultText
    = "First line of the test window\nSecond line with the token ZORVIK-TEST-TEXT\nThird line";

void reply(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

QString unescape(QString text) { return text.replace(QStringLiteral("\\n"), QStringLiteral("\n")); }

/// Waits until the X server has handled every request sent so far.
void syncWithServer()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* connection = x11->connection();
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

class TestWindow : public QWidget {
public:
    TestWindow(const QString& title, const QString& text, int rows, const QColor& background)
    {
        setWindowTitle(title);
        if (background.isValid()) {
            // One known colour wherever no text is drawn.
            QPalette palette = this->palette();
            palette.setColor(QPalette::Window, background);
            palette.setColor(QPalette::Base, background);
            setPalette(palette);
            setAutoFillBackground(true);
        }
        resize(640, 480);
        auto* layout = new QVBoxLayout(this);
        m_edit = new QLineEdit(QStringLiteral("Plain line edit"), this);
        m_edit->setAccessibleName(QStringLiteral("edit"));
        m_password = new QLineEdit(QStringLiteral("hunter2-zorvik-secret"), this);
        m_password->setEchoMode(QLineEdit::Password);
        m_password->setAccessibleName(QStringLiteral("password"));
        m_text = new QTextEdit(this);
        m_text->setReadOnly(true);
        m_text->setAccessibleName(QStringLiteral("text"));
        m_text->setPlainText(text);
        layout->addWidget(m_edit);
        layout->addWidget(m_password);
        layout->addWidget(m_text, 1);
        if (rows > 0) {
            auto* list = new QListWidget(this);
            list->setAccessibleName(QStringLiteral("rows"));
            for (int row = 0; row < rows; ++row)
                list->addItem(QStringLiteral("Row %1 of the list").arg(row + 1));
            layout->addWidget(list, 1);
        }
        m_edit->setFocus();
    }

    void run(const QString& line)
    {
        const QString command = line.section(QLatin1Char(' '), 0, 0);
        const QString argument = line.section(QLatin1Char(' '), 1);
        if (command == QLatin1String("title")) {
            setWindowTitle(argument);
        } else if (command == QLatin1String("text")) {
            m_text->setPlainText(unescape(argument));
        } else if (command == QLatin1String("append")) {
            m_text->append(unescape(argument));
        } else if (command == QLatin1String("focus")) {
            QWidget* target = argument == QLatin1String("edit") ? static_cast<QWidget*>(m_edit)
                : argument == QLatin1String("password")         ? static_cast<QWidget*>(m_password)
                : argument == QLatin1String("text")             ? static_cast<QWidget*>(m_text)
                                                                : nullptr;
            if (!target) {
                reply("error unknown part");
                return;
            }
            activateWindow();
            target->setFocus(Qt::OtherFocusReason);
        } else if (command == QLatin1String("unfocus")) {
            if (QWidget* focused = focusWidget())
                focused->clearFocus(); // the window stays active, nothing in it has the focus
        } else if (command == QLatin1String("hide")) {
            hide(); // the program goes on without a window
        } else if (command == QLatin1String("quit")) {
            reply("ok");
            QCoreApplication::exit(0);
            return;
        } else {
            reply("error unknown command");
            return;
        }
        QCoreApplication::processEvents();
        syncWithServer();
        reply("ok");
    }

protected:
    bool event(QEvent* event) override
    {
        // The window handle exists once shown: watch its expose events.
        if (event->type() == QEvent::Show && !m_announced && windowHandle())
            windowHandle()->installEventFilter(this);
        return QWidget::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The first expose paints the window; once that is handled, it is mapped and drawn.
        if (!m_announced && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
            m_announced = true;
            QTimer::singleShot(0, this, [] {
                syncWithServer();
                reply("ready");
            });
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QLineEdit* m_edit = nullptr;
    QLineEdit* m_password = nullptr;
    QTextEdit* m_text = nullptr;
    bool m_announced = false;
};

} // namespace

int main(int argc, char** argv)
{
    QString title = QString::fromUtf8(kDefaultTitle);
    QString text = QString::fromUtf8(kDefaultText);
    QByteArray windowClass = kDefaultClass;
    QColor background;
    int rows = 0;
    if ((argc - 1) % 2 != 0) {
        std::fprintf(stderr, "usage: zorvik-test-window-qt [--title T] [--text T] [--class C] [--rows N] [--background #RRGGBB]\n");
        return 2;
    }
    for (int index = 1; index + 1 < argc; index += 2) {
        const QByteArray option = argv[index];
        const QByteArray value = argv[index + 1];
        if (option == "--title")
            title = QString::fromUtf8(value);
        else if (option == "--text")
            text = unescape(QString::fromUtf8(value));
        else if (option == "--class")
            windowClass = value;
        else if (option == "--rows")
            rows = value.toInt();
        else if (option == "--background")
            background = QColor(QString::fromUtf8(value));
        else {
            std::fprintf(stderr, "usage: zorvik-test-window-qt [--title T] [--text T] [--class C] [--rows N] [--background #RRGGBB]\n");
            return 2;
        }
    }
    // WM_CLASS: the instance from RESOURCE_NAME, the class from the application name.
    qputenv("RESOURCE_NAME", windowClass.toLower());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf8(windowClass));

    TestWindow window(title, text, rows, background);
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&] {
        char buffer[4096];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            input.setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        pending.append(buffer, count);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.endsWith('\r'))
                line.chop(1);
            window.run(QString::fromUtf8(line));
        }
    });
    window.show();
    return app.exec();
}
