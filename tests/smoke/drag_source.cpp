// A stand-in for a file manager in the real-window tests: a small window
// that starts a drag of the given files and URLs when a mouse button goes
// down on it, offering copy, move and link as file managers do. It prints
// "dragging" as the drag begins, "accepted" when a target says it takes it;
// when the drag ends it prints "dropped: copy"
// (or move, link) if a target took it,
// "dropped: none" if none did, and ends a second later.
//
//   drag_source PATH_OR_URL...   an argument with "://" is a URL, any other
//                                a local path, whose bytes need not be UTF-8
//   drag_source --selection      prints the text of X11's primary selection
//                                (what is selected with the mouse) and ends
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

#include <unistd.h>

namespace {

class Source : public QWidget {
  public:
    explicit Source(QList<QUrl> urls) : m_urls(std::move(urls)) {
        setWindowTitle(QStringLiteral("Drag source"));
        setFixedSize(80, 80);
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::darkCyan));
    }

  protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        drag->setMimeData(data);
        // The test moves the pointer only once the drag is under way: on a
        // slow build a move before it would be a plain move, and the drop
        // would go nowhere.
        std::printf("dragging\n");
        std::fflush(stdout);
        // And it lets go only once a target has said it takes the drop (or
        // after a while, for a target that takes none): on a slow build a
        // release before the target's answer is a drop nowhere.
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            if (action == Qt::IgnoreAction) return;
            std::printf("accepted\n");
            std::fflush(stdout);
        });
        const Qt::DropAction action =
            drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
        const char* name = action == Qt::CopyAction   ? "copy"
                           : action == Qt::MoveAction ? "move"
                           : action == Qt::LinkAction ? "link"
                                                      : "none";
        std::printf("dropped: %s\n", name);
        std::fflush(stdout);
        // The target fetches the data once the drop has been sent, from
        // this process: it must still be there.
        QTimer::singleShot(1000, qApp, &QApplication::quit);
    }

  private:
    QList<QUrl> m_urls;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments == QStringList{QStringLiteral("--selection")}) {
        std::fputs(qPrintable(QApplication::clipboard()->text(QClipboard::Selection)), stdout);
        return 0;
    }
    // A path is taken by its bytes, as a file manager offers a name that is
    // not UTF-8: percent-encoded byte by byte.
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.contains("://")) {
            urls << QUrl(QString::fromUtf8(argument));
            continue;
        }
        QByteArray path = argument;
        if (!path.startsWith('/')) {
            char here[4096];
            if (::getcwd(here, sizeof here)) path = QByteArray(here) + '/' + path;
        }
        urls << QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
    }
    Source source(urls);
    source.move(0, 0);
    source.show();
    return QApplication::exec();
}
