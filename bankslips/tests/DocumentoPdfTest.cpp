// The slip PDF writer: several forms in one file (pages, a sound
// cross-reference table, the fixed layer and the logos written once, each
// slip's own bars), text read back with its accents, texts at their boxes'
// sides, the WinAnsi conversion, and a file that cannot be created.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "bankslips/bsEscritorPdf.h"
#include "bankslips/bsPintorBoleto.h"
#include "bankslips/bsPreencherBoleto.h"
#include "bankslips/tests/BoletoTitulos.h"

using namespace korva::bankslips;
using korva::bankslips::teste::PreencherTitulo;

namespace {

bool temProgramas(std::initializer_list<const char*> nomes) {
    for (const char* n : nomes)
        if (QStandardPaths::findExecutable(QString::fromLatin1(n)).isEmpty()) return false;
    return true;
}

struct Saida {
    QString out, err;
};

Saida rodar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return {QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// Every object the cross-reference table names starts where it says.
void conferirXref(const QByteArray& pdf) {
    const qsizetype s = pdf.lastIndexOf("startxref");
    ASSERT_GT(s, 0);
    const qsizetype xref = pdf.mid(s + 10).split('\n').front().toLongLong();
    ASSERT_TRUE(pdf.mid(xref).startsWith("xref\n0 "));
    const QList<QByteArray> cabeca = pdf.mid(xref + 5, 32).split('\n').front().split(' ');
    const int objetos = cabeca.value(1).toInt();
    ASSERT_GT(objetos, 1);
    const qsizetype tabela = pdf.indexOf('\n', xref + 5) + 1;
    for (int k = 1; k < objetos; ++k) {
        const QByteArray entrada = pdf.mid(tabela + 20 * k, 20);
        ASSERT_TRUE(entrada.endsWith(" 00000 n \n")) << k;
        EXPECT_TRUE(pdf.mid(entrada.left(10).toLongLong()).startsWith(QByteArray::number(k) + " 0 obj\n")) << k;
    }
    EXPECT_TRUE(pdf.contains("trailer\n<< /Size " + QByteArray::number(objetos) + " "));
}

class DocumentoPdf : public ::testing::Test {
protected:
    void SetUp() override {
        DefinirRelogio([] { return QDate(2026, 12, 17); });
    }
    void TearDown() override {
        DefinirRelogio({});
        DefinirLogoBanco("341", QImage());
    }
    QString arquivo(const QString& nome) const { return QDir(pasta_.path()).filePath(nome); }
    QTemporaryDir pasta_;
};

}  // namespace

TEST_F(DocumentoPdf, SeveralFormsShareTheFixedLayerAndKeepTheirOwnBars) {
    QImage logo(120, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    DefinirLogoBanco("341", logo);
    struct Slip {
        QString banco, nossoNumero;
        bool duasPaginas;
    };
    const Slip slips[] = {{"341", "12345678", true}, {"341", "87654321", true}, {"104", "11223344", false}};
    const QString caminho = arquivo("lote.pdf");
    QStringList codigos;  // of each page: the bar code it must show, or empty
    {
        TbsDocumentoPDF pdf(caminho, "Lote de boletos");
        for (const Slip& s : slips) {
            TbsTitulo t;
            PreencherTitulo(t, s.banco);
            t.NossoNumero = s.nossoNumero;
            if (s.duasPaginas) {
                t.ImprimeComprovanteEntrega = aSim;
                t.ImprimeFichaRegistro = tSim;
                codigos << QString();
            }
            codigos << t.CodigoBarra().Codigo;
            pdf.Adicionar(*CriarBoletoPreenchido(t));
        }
        EXPECT_EQ(pdf.Paginas(), 5);
    }  // the destructor writes the file out

    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    conferirXref(pdf);
    // One fixed layer per layout (two pages of the 341 slip, one of the 104
    // slip), one picture for all the logos.
    EXPECT_EQ(pdf.count("/Subtype /Form"), 3);
    EXPECT_EQ(pdf.count("/Subtype /Image"), 1);

    if (!temProgramas({"pdfinfo", "pdftoppm", "zbarimg"})) GTEST_SKIP() << "poppler-utils or zbar-tools missing";
    const Saida info = rodar("pdfinfo", {caminho});
    EXPECT_TRUE(info.out.contains(QRegularExpression("Pages:\\s+5\\n"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("Lote de boletos"));
    EXPECT_TRUE(info.err.isEmpty()) << info.err.toStdString();
    for (int p = 0; p < codigos.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QString png = arquivo(QStringLiteral("p%1").arg(p + 1));
        rodar("pdftoppm", {"-r", "150", "-gray", "-png", "-singlefile", "-f", QString::number(p + 1), "-l",
                           QString::number(p + 1), caminho, png});
        const Saida lido = rodar("zbarimg", {"-q", "--raw", "-Sdisable", "-Si25.enable", png + ".png"});
        EXPECT_EQ(lido.out.trimmed(), codigos[p]);
    }
}

TEST_F(DocumentoPdf, TextReadsBackWithItsAccentsAndSitsAtItsBoxSides) {
    TbsTitulo t;
    PreencherTitulo(t, "237");
    t.Sacado.Nome = QString::fromUtf8("Conceição Ávila Müller Œuvre Ăna 中");
    const QString caminho = arquivo("acentos.pdf");
    {
        TbsDocumentoPDF pdf(caminho);
        pdf.Adicionar(*CriarBoletoPreenchido(t));
        pdf.Finalizar();
    }
    if (!temProgramas({"pdftotext"})) GTEST_SKIP() << "poppler-utils missing";
    const QString texto = rodar("pdftotext", {caminho, "-"}).out;
    for (const char* palavra :
         {"CONCEIÇÃO ÁVILA MÜLLER ŒUVRE ANA ?", "Autenticação mecânica - Ficha de Compensação",
          "Não receber após 30 dias do vencimento", "Agência/Código Beneficiário", "(=) Valor do Documento"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(palavra))) << palavra;

    // Where the words are, in points (0.75 of a form unit): a right-aligned
    // value ends at its box's right side, a centred one sits in the middle,
    // a left one starts at its box's left side.
    const auto form = CriarBoletoPreenchido(t);
    const QString caixas = rodar("pdftotext", {"-bbox", caminho, "-"}).out;
    const auto palavra = [&caixas](const QString& w) {
        const QRegularExpression re(QStringLiteral("xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>") +
                                    QRegularExpression::escape(w) + "</word>");
        const auto m = re.match(caixas);
        return m.hasMatch() ? std::pair{m.captured(1).toDouble(), m.captured(2).toDouble()} : std::pair{-1.0, -1.0};
    };
    const TbsPagina pagina = form->Paginas().front();
    const auto caixa = [&](const QString& item) {
        for (const TbsBandaNaPagina& b : pagina)
            for (const auto& i : b.Banda->Itens)
                if (i->Nome == item) return i->Retangulo.translated(TbsFormularioBoleto::kMargemEsquerda, b.Topo);
        return QRectF();
    };
    const QRectF valor = caixa("txtValorDocumento3"), especie = caixa("txtEspecieMoeda3"),
                 local = caixa("lblLocalPagamento3");
    EXPECT_NEAR(palavra("1.234,56").second, valor.right() * 0.75, 0.5);
    const auto rs = palavra("R$");
    EXPECT_NEAR((rs.first + rs.second) / 2, especie.center().x() * 0.75, 0.5);
    EXPECT_NEAR(palavra("Local").first, local.left() * 0.75, 0.5);
}

TEST(TextoWinAnsi, LettersOfTheEncodingAndTheNearestOfOthers) {
    struct Caso {
        const char* texto;
        QByteArray bytes;
    };
    const Caso casos[] = {
        {"Ação é", "A\xE7\xE3o \xE9"}, {"€ Œ œ – — “x” …", "\x80 \x8C \x9C \x96 \x97 \x93x\x94 \x85"},
        {"Ăna Şen ŧ", "Ana Sen ?"},    {"中 😀", "? ?"},
        {"a\tb\nc\rd", "a b c d"},     {"in\u00ADvisível\u200B\x01", "invis\xEDvel"},
        {"(a\\b)", "(a\\b)"},
    };
    for (const Caso& c : casos) EXPECT_EQ(TextoWinAnsi(QString::fromUtf8(c.texto)), c.bytes) << c.texto;
    // Widths follow the regular and bold faces, cut to 1/64 of a unit per glyph.
    EXPECT_EQ(LarguraWinAnsi("0", 11, false), 391);
    EXPECT_EQ(LarguraWinAnsi("iii", 8, false), 3 * 113);
    EXPECT_GT(LarguraWinAnsi("abc", 11, true), LarguraWinAnsi("abc", 11, false));
    // Pairs such as "AV" and "To" sit closer than their letters apart.
    EXPECT_EQ(LarguraWinAnsi("AV", 11, false), 2 * LarguraWinAnsi("A", 11, false) - 52);
    EXPECT_LT(LarguraWinAnsi("To", 11, true), LarguraWinAnsi("T", 11, true) + LarguraWinAnsi("o", 11, true));
    EXPECT_EQ(LarguraWinAnsi("oT", 11, true), LarguraWinAnsi("T", 11, true) + LarguraWinAnsi("o", 11, true));
}

TEST_F(DocumentoPdf, FileThatCannotBeCreatedRaisesAndAnEmptyOneGetsABlankPage) {
    const QString invalido = arquivo("nao/existe/boletos.pdf");
    try {
        TbsDocumentoPDF pdf(invalido);
        ADD_FAILURE() << "no error";
    } catch (const EbsErro& e) {
        EXPECT_EQ(e.mensagem(), "Não foi possível gravar o arquivo PDF " + invalido);
    }

    // A link planted where the file goes is not followed.
    const QString alvo = arquivo("alvo.txt"), ligacao = arquivo("ligacao.pdf");
    QFile(alvo).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(alvo, ligacao));
    EXPECT_THROW(TbsDocumentoPDF{ligacao}, EbsErro);
    EXPECT_EQ(QFileInfo(alvo).size(), 0);

    const QString vazio = arquivo("vazio.pdf");
    TbsDocumentoPDF pdf(vazio);
    pdf.Finalizar();
    pdf.Finalizar();  // once is enough; again does nothing
    EXPECT_EQ(pdf.Paginas(), 1);
    QFile f(vazio);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    conferirXref(f.readAll());
    TbsTitulo t;
    PreencherTitulo(t, "001");
    EXPECT_THROW(pdf.Adicionar(*CriarBoletoPreenchido(t)), EbsErro);
}
