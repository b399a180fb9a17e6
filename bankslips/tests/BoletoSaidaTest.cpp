// Slip output: PDF files (text, bar code, pages, file name), images, the
// preview window and printing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BoletoTitulos.h"
#include "bankslips/bsPintorBoleto.h"
#include "bankslips/bsPreencherBoleto.h"
#include "bankslips/bsSaidaBoleto.h"
#include "ui/ScriptedUi.h"

using namespace korva::bankslips;
using korva::bankslips::teste::PreencherTitulo;

namespace {

bool temPrograma(const char* nome) { return !QStandardPaths::findExecutable(QString::fromLatin1(nome)).isEmpty(); }

QString rodar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

TEST(BoletoPDF, Rascunho) {
    TbsTitulo t;
    PreencherTitulo(t, "341");
    t.ImprimeFichaRegistro = tSim;
    auto form = CriarBoletoPreenchido(t);
    TbsDocumentoPDF pdf("/tmp/x/boleto341.pdf");
    pdf.Adicionar(*form);
    pdf.Finalizar();
}
TEST(BoletoPDF, RascunhoTodos) {
    for (const QString& b : {"707","237","001","004","275","356","033","341","453","422","399","479","409","347","653","745","748","756","104","246","212","643","224","021","604","329","457","094"}) {
        TbsTitulo t;
        PreencherTitulo(t, b);
        try { auto f = CriarBoletoPreenchido(t); std::printf("%s ok %s | %s | %s\n", qPrintable(b), qPrintable(f->NomeClasse()), qPrintable(f->Texto("txtNossoNumero3")), qPrintable(f->Texto("txtAgenciaCodigoCedente3"))); }
        catch (const EbsErro& e) { std::printf("%s ERR %s\n", qPrintable(b), qPrintable(e.mensagem())); }
    }
}
