// A stand-in module for the host's tests: exports the three entry points and
// writes one line per event into the file named by KORVA_STUB_LOG. DBSync
// records the hand-over rows it finds on the connection (as the module reads
// them). With KORVA_STUB_WINDOW=1 a non-modal call opens a window that closes
// itself, so the host's event loop runs and ends.
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>

#include "db/Connection.h"

namespace {

void record(const std::string& line) {
    const char* path = std::getenv("KORVA_STUB_LOG");
    if (!path) return;
    QFile f(QString::fromLocal8Bit(path));
    if (f.open(QIODevice::Append | QIODevice::Text)) f.write((line + "\n").c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void DBSync(void*, void* handle) {
    korva::db::Connection* c = korva::db::Connection::fromHandle(handle);
    if (!c) {
        record("DBSync no-connection");
        return;
    }
    std::string line = "DBSync user=" + c->user();
    korva::db::Cursor cur = c->query("select * from korva.korva_session where name like '*BDE*%' order by n_value");
    while (cur.next()) line += " [" + cur.value("NAME").toText() + "=" + cur.value("C_VALUE").toText() + "]";
    cur.close();
    c->execute("delete korva.korva_session where name like '*BDE*%'");
    record(line);
}

extern "C" __attribute__((visibility("default"))) void Ex_F_OrdemCompra(void*, bool modal) {
    record(std::string("Ex_F_OrdemCompra modal=") + (modal ? "1" : "0"));
    if (!modal && qgetenv("KORVA_STUB_WINDOW") == "1") {
        auto* w = new QWidget;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QObject::connect(w, &QObject::destroyed, [] { record("window closed"); });
        QTimer::singleShot(0, w, &QWidget::close);
    }
}

extern "C" __attribute__((visibility("default"))) void LibExit() { record("LibExit"); }

__attribute__((destructor)) static void unloaded() { record("unloaded"); }
