// Occurrences, attachments and the payment history of a title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

#include "frame/Excecoes.h"
#include "frame/Guarda.h"
#include "report/DatasetRowSource.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "titles/AnexosNota.h"
#include "titles/CompensacaoTitulo.h"
#include "titles/ConversaoTitulo.h"
#include "titles/PaginaAnexos.h"
#include "titles/PaginaOcorrencias.h"
#include "titles/ResumoTitulo.h"
#include "titles/tests/TitulosFixture.h"
#include "widgets/DataControls.h"

// PrintTo has to sit in the same namespace as QString, because GoogleTest finds it by
// argument-dependent lookup. The Qt macros supply that namespace when Qt is built inside one and
// expand to nothing otherwise. With it, a failed comparison prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }
QT_END_NAMESPACE

namespace korva::payables::teste {
namespace {

using db::Value;
using korva::ui::Button;

// Each test starts from one open title, key 1 worth 300, with five occurrence types and user JOANA
// allowed to delete occurrences. Tests take a page from the editor, act on it through its own
// handlers, then check the database, the messages recorded by ui and the collected erros.
class Eventos : public TitulosFixture {
protected:
    void SetUp() override {
        TitulosFixture::SetUp();
        // An exception that reaches the frame's handler would not fail a test by itself. Its text
        // is kept in erros, which the tests driving handlers check at the end. The lambda captures
        // this, so TearDown has to replace it before the fixture goes away.
        frame::DefineTratadorExcecao([this](std::exception_ptr e) { erros << frame::MensagemExcecao(e); });
        titulo({.chave = 1, .valor = 300});
        // Types: 1 rebate (numeric, updates the title), 2 free text, 3 only for ANA,
        // 4 without complement, 5 a second title-updating type.
        for (const char* s : {
                 "(1, 'Abatimento', 'N', 'A', 'A', 1, 1)",
                 "(2, 'Aviso', 'T', NULL, NULL, 0, 1)",
                 "(3, 'Restrita', 'T', NULL, NULL, 0, 1)",
                 "(4, 'Sem complemento', 'T', NULL, NULL, 0, 0)",
                 "(5, 'Prorrogação', 'D', 'V', 'A', 1, 1)",
             })
            sql(std::string("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, "
                            "CAMPO_MODIFICACAO, TIPO_MODIFICACAO, ATUALIZA_TITULO, COMPLEMENTO) VALUES ") +
                s);
        // A type with a row in this table is limited to the users listed there. Type 3 is
        // therefore refused to JOANA, while types 1, 2 and 5 have no row and are open to her.
        sql("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR_USUARIO VALUES (3, 'ANA')");
        sql("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 1 WHERE USERNAME = 'JOANA'");
        // The editor is built on *registro, so the record must exist first. The title is opened
        // only after both exist.
        registro = std::make_unique<RegistroTituloPagar>();
        editor = std::make_unique<TF_Titulo_Pagar_Detalhe>(*registro);
        registro->AbreTitulos(1, 0);
    }
    // Release runs in the reverse order of SetUp: the editor goes before the record it refers to,
    // and the handler is cleared while this object is still alive.
    void TearDown() override {
        editor.reset();
        registro.reset();
        frame::DefineTratadorExcecao({});
        TitulosFixture::TearDown();
    }
    // Saves the editor on a page when KORVA_TELAS names a folder.
    void retrato(const char* pagina, const QString& nome) {
        const QString pasta = qEnvironmentVariable("KORVA_TELAS");
        // Without the variable nothing is drawn, so ordinary runs leave no files. The result of
        // save is ignored: a folder that does not exist gives no picture but does not fail the
        // test.
        if (pasta.isEmpty()) return;
        editor->PageControl1->setCurrentWidget(editor->Pagina(QString::fromLatin1(pagina)));
        editor->grab().save(QDir(pasta).filePath(nome + ".png"));
    }
    // Finds the page by its name in the editor, checks that it has the expected type and runs
    // AoMostrar, as showing the tab would. Rows inserted after this call need another AoMostrar
    // before the page reflects them.
    template <class P>
    P& pagina(const char* nome) {
        auto* p = dynamic_cast<P*>(editor->Provedor(QString::fromLatin1(nome)));
        EXPECT_NE(p, nullptr) << nome;
        p->AoMostrar(*editor);
        return *p;
    }
    // An occurrence stored as the dialog would (through its rules), or the
    // refusal's message.
    QString ocorrencia(OcorrenciasTitulo& o, const Value& tipo, const Value& complemento) {
        auto& q = o.Q_HistoricoOcorrencia;
        // The count taken beforehand tells a new message from one left by an earlier step. An
        // Abort that showed nothing comes back as "abort", a refusal as its text and a success as
        // an empty string. Other exceptions go on to the test.
        const auto antes = ui.messages().size();
        try {
            q.Insert();
            q.FieldByName("ID_OCORRENCIA_PAGAR").SetValue(tipo);
            q.FieldByName("COMPLEMENTO").SetValue(complemento);
            q.Post();
            q.ApplyUpdates();
        } catch (const korva::Abort&) {
            // Cancel drops the refused row, so the next call can start a new Insert on the same
            // dataset.
            q.Cancel();
            return ui.messages().size() > antes ? ui.lastMessage() : QStringLiteral("abort");
        }
        return {};
    }
    // The serial counts days, so minutes are divided by 1440: five minutes add about 0.00347. The
    // fixture's clock and the one in ui are moved together so that they keep agreeing.
    void avanca(int minutos) {
        relogio = db::DateTime::fromSerial(relogio.serial() + minutos / 1440.0);
        ui.clock = relogio.toQDateTime();
    }

    QStringList erros;
    std::unique_ptr<RegistroTituloPagar> registro;
    std::unique_ptr<TF_Titulo_Pagar_Detalhe> editor;
};

TEST(Complemento, SetUpByKindAndField) {
    // tem says whether the type takes a complement at all. An empty optional in valor means no
    // value is proposed, while "." is the filler that goes with a disabled field. A null campo
    // becomes a null QString.
    struct Caso {
        const char* tipo;
        const char* campo;
        bool tem;
        bool habilitado;
        std::optional<QString> valor;
        bool mascara;
    } casos[] = {
        {"D", nullptr, true, true, std::nullopt, true},       {"C", "U", true, true, QStringLiteral("NF-1"), false},
        {"C", "R", true, true, QStringLiteral("B-9"), false}, {"C", "G", true, false, QStringLiteral("."), false},
        {"C", "X", true, true, std::nullopt, false},          {"V", nullptr, true, false, QStringLiteral("."), false},
        {"T", nullptr, true, true, std::nullopt, false},      {"D", nullptr, false, false, QStringLiteral("."), false},
    };
    for (const auto& c : casos) {
        // The last two arguments are the candidate values: "C" with "U" proposes the first, NF-1,
        // and "C" with "R" the second, B-9. The last case shows that a type without complement
        // wins over its kind: "D" then loses both its mask and its editing.
        const auto r = ConfiguraComplemento(QString::fromLatin1(c.tipo), QString::fromLatin1(c.campo), c.tem,
                                            QStringLiteral("NF-1"), QStringLiteral("B-9"));
        SCOPED_TRACE(std::string(c.tipo) + "/" + (c.campo ? c.campo : "") + (c.tem ? "" : " sem complemento"));
        EXPECT_EQ(r.habilitado, c.habilitado);
        EXPECT_EQ(r.valor, c.valor);
        EXPECT_EQ(!r.mascara.isEmpty(), c.mascara);
    }
}

TEST(Complemento, NumericTextIsNormalisedOrRefused) {
    // With a comma present, dots are thousands separators, so "1.234,56" gives 1234.56. Without
    // one the dot is the decimal mark, so "12.50" gives 12.5 and loses its trailing zero. Outer
    // spaces are dropped; empty text, a second comma or trailing letters give no value.
    const std::pair<const char*, std::optional<QString>> casos[] = {
        {"12,5", QStringLiteral("12.5")},
        {"1.234,56", QStringLiteral("1234.56")},
        {" 10 ", QStringLiteral("10")},
        {"12.50", QStringLiteral("12.5")},
        {"-3", QStringLiteral("-3")},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"1,2,3", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(NormalizaComplementoNumerico(QString::fromUtf8(texto)), esperado) << texto;
}

TEST_F(Eventos, OccurrenceSaveRefusalsAndDefaults) {
    auto& p = pagina<PaginaOcorrencias>("TabSheet5");
    auto& o = *p.Ocorrencias;
    // The refusals go from an unknown type to a restricted one, a missing complement and a
    // complement of the wrong kind. Each attempt uses the same dataset, so this also shows that a
    // refusal leaves it usable.
    EXPECT_EQ(ocorrencia(o, 99, "x"), "Ocorrência não cadastrada! Por favor, verifique.");
    EXPECT_EQ(ocorrencia(o, 3, "x"),
              "Operação não permitida! Usuário: \"JOANA\", não tem permissão na oocorrencia a pagar: \"Restrita\".  "
              "Por favor, verifique!");
    EXPECT_EQ(ocorrencia(o, 2, Value()), "Por Favor informe o Complemento!");
    EXPECT_EQ(ocorrencia(o, 1, "cinquenta"),
              "O Complemento desta ocorrência deve ser um número! Por favor, verifique.");
    // No refused row may have reached the table; the count must still be zero before the first
    // valid one.
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_OCORRENCIA").toInt(), 0);

    EXPECT_EQ(ocorrencia(o, 1, "1.050,25"), "");
    // The complement is stored in its normalised form, 1050.25 for the typed 1.050,25. DATA holds
    // the day alone, hence 00:00, while DATA_CRIACAO keeps the time of the fixture's clock, 14:45.
    EXPECT_EQ(um("SELECT COMPLEMENTO || '/' || USUARIO || '/' || TO_CHAR(DATA, 'DD/MM/YYYY HH24:MI') || '/' || "
                 "TO_CHAR(DATA_CRIACAO, 'HH24:MI') FROM KORVA_FIN.HISTORICO_OCORRENCIA")
                  .toText(),
              "1050.25/JOANA/10/06/2025 00:00/14:45");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

TEST_F(Eventos, RebateOccurrenceEnteredInTheDialogChangesTheTitle) {
    auto& p = pagina<PaginaOcorrencias>("TabSheet5");
    auto& d = *p.Dialogo;
    bool viu = false;
    // The click further down does not return until the dialog closes, so the input has to be
    // queued first. The zero timer fires once the dialog's event loop runs, and viu proves that it
    // did.
    QTimer::singleShot(0, &d, [&] {
        viu = true;
        p.Ocorrencias->Q_HistoricoOcorrencia.FieldByName("ID_OCORRENCIA_PAGAR").SetValue(1);
        d.dbOcorrenciaExit();  // leaving the type sets the complement up
        EXPECT_EQ(d.dbDescricao->text(), "Abatimento");
        EXPECT_TRUE(d.edtComplemento->isEnabled());
        d.edtComplemento->setText("75,50");
        d.B_Grava->click();
    });
    // If saving is refused the dialog stays open and the click would never return. After five
    // seconds this closes it and records a failure instead of letting the run hang. With the
    // dialog as context, the callback is dropped if the dialog is destroyed first.
    QTimer::singleShot(5000, &d, [&] {
        if (d.isVisible()) {
            ADD_FAILURE() << "dialog left open";
            d.done(0);
        }
    });
    p.b_add_ocorrenciaClick();
    ASSERT_TRUE(viu);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(p.Ocorrencias->Q_HistoricoOcorrencia.RecordCount(), 1);
    EXPECT_EQ(um("SELECT COMPLEMENTO FROM KORVA_FIN.HISTORICO_OCORRENCIA").toText(), "75.5");
    // The title is left in edit state; saving it takes the rebate.
    EXPECT_EQ(registro->Q_TituloPagar.State(), db::DatasetState::Edit);
    retrato("TabSheet5", "ocorrencias");
    // Adding the occurrence only changes the title in memory. The rebate reaches TITULO_PAGAR with
    // this save, which is why the column is read afterwards.
    registro->Grava();
    EXPECT_EQ(um("SELECT ABATIMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 1").toMoney(),
              Money::parse("75.50").value());
}

TEST_F(Eventos, DeletionRightsAndNewestFirst) {
    auto& p = pagina<PaginaOcorrencias>("TabSheet5");
    auto& o = *p.Ocorrencias;
    auto& q = o.Q_HistoricoOcorrencia;
    ASSERT_EQ(ocorrencia(o, 1, "10"), "");
    // Moving the clock between entries gives each occurrence its own time. Without that, which one
    // is newest would not be settled, and the order checked below depends on it.
    avanca(5);
    ASSERT_EQ(ocorrencia(o, 5, "01072025"), "");
    avanca(5);
    ASSERT_EQ(ocorrencia(o, 2, "livre"), "");
    // Ties the free-text occurrence to logistics record 77, the number that the refusal has to
    // quote.
    sql("INSERT INTO KORVA_FIN.OCORRENCIA_LOGISTICA VALUES (77, (SELECT ID_HISTORICO_OCORRENCIA FROM "
        "KORVA_FIN.HISTORICO_OCORRENCIA WHERE ID_OCORRENCIA_PAGAR = 2))");
    o.Abre();
    auto vaiPara = [&](int tipo) { ASSERT_TRUE(q.Locate("ID_OCORRENCIA_PAGAR", {tipo})); };
    // An answer is queued only where the deletion is expected to get as far as its confirmation.
    // The refused cases queue none, since they must stop before asking. Reopening afterwards makes
    // the next Locate work on what is really stored.
    auto exclui = [&](bool pergunta = false) {
        if (pergunta) ui.answer(Button::Yes);
        frame::Protege([&] { p.b_del_ocorrenciaClick(); });
        o.Abre();
    };
    auto restam = [&] { return um("SELECT COUNT(*) FROM KORVA_FIN.HISTORICO_OCORRENCIA").toInt(); };

    // Without the employee's right nothing goes, whatever the type.
    sql("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 0");
    vaiPara(2);
    exclui();
    EXPECT_EQ(ui.lastMessage(), "Usuário não possui permissão para excluir a Ocorrência !");
    sql("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 1");
    // A row of the logistics screen is deleted there.
    vaiPara(2);
    exclui();
    EXPECT_EQ(ui.lastMessage(),
              "Operação não permitida! A Ocorrência pertence a Ocorrência de Logística (77). Por favor, efetue a "
              "exclusão pela tela de Ocorrência de Logística.");
    // Title-updating occurrences go newest first.
    vaiPara(1);
    // Type 1 is the oldest of the three, and type 5, which also updates the title, was entered
    // after it. So type 1 has to wait, and all three rows are still there.
    exclui();
    EXPECT_TRUE(ui.lastMessage().startsWith("Exclusão Não Permitida!"));
    EXPECT_EQ(restam(), 3);
    // Type 5 can go although the free-text occurrence is newer still: only types that update the
    // title count for the order. Once it is gone, type 1 is the newest of that kind and can be
    // deleted too, leaving just the free-text row.
    vaiPara(5);
    exclui(true);
    EXPECT_EQ(restam(), 2);
    vaiPara(1);
    exclui(true);
    EXPECT_EQ(restam(), 1);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
}

// ---- attachments ----

TEST_F(Eventos, AttachmentChecksBytesAndRollback) {
    auto& p = pagina<PaginaAnexos>("tabAnexos");
    auto& a = *p.Anexos;
    auto& q = a.Q_TituloPagarAnexos;
    auto& d = *p.Dialogo;
    // The dialog is driven directly here, without the page's buttons, so the table it saves has to
    // be handed over first.
    d.MainTable = &q;
    const QString arquivo = dir.filePath("nota.txt");
    {
        // The inner block closes the file before the dialog reads it, so all its bytes are on disk
        // by then.
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the text holds a zero byte, where a plain string write would
        // stop after 8. The 8 letters, the zero and the 7 letters make 16, the length expected in
        // the database later.
        f.write("conteudo\0binario", 16);
    }
    // Turns the three outcomes into text: empty for a save, the shown message for an Abort, and
    // the exception's own text for other errors such as an unreadable file.
    auto grava = [&] {
        try {
            d.Grava();
            return QString();
        } catch (const korva::Abort&) {
            return ui.lastMessage();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    };
    q.Insert();
    EXPECT_EQ(grava().toStdString(), "OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique.");
    q.FieldByName("NOME_ARQUIVO").SetValue("nota.txt");
    EXPECT_EQ(grava().toStdString(),
              "OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique.");

    // A file that cannot be read takes the row back with it.
    a.arquivoAnexado = dir.filePath("sumiu.txt");
    q.FieldByName("DESCRICAO").SetValue("Nota");
    EXPECT_TRUE(grava().startsWith("Não foi possível ler o arquivo"));
    EXPECT_EQ(um("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_ANEXOS").toInt(), 0);
    // After the failed save the row is still being edited and no transaction is open, so the user
    // can pick another file and save again without retyping. The next step does that on the same
    // row.
    EXPECT_EQ(q.State(), db::DatasetState::Edit);
    EXPECT_FALSE(db->inTransaction());

    a.arquivoAnexado = arquivo;
    EXPECT_EQ(grava(), "");
    EXPECT_EQ(um("SELECT LENGTH(ARQUIVO) || '/' || DESCRICAO || '/' || SEQUENCIAL_TITULO_PAGAR FROM "
                 "KORVA_FIN.TITULO_PAGAR_ANEXOS")
                  .toText(),
              "16/Nota/1");
    // A change without a new pick keeps the stored bytes.
    q.Edit();
    // Only the description changes here. The length must stay 16, since a save without a newly
    // picked file may not empty or replace the stored content.
    q.FieldByName("DESCRICAO").SetValue("Nota fiscal");
    EXPECT_EQ(grava(), "");
    EXPECT_EQ(um("SELECT LENGTH(ARQUIVO) || '/' || DESCRICAO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS").toText(),
              "16/Nota fiscal");
}

TEST(Anexo, StoredNameNeverNamesAFolder) {
    // Both slash styles count as separators whatever the platform, and only the last part is kept:
    // "C:\\dir\\f.pdf" gives f.pdf. When nothing usable remains, as with ".." or an empty name,
    // the name becomes "anexo".
    const std::pair<const char*, const char*> casos[] = {
        {"..\\x", "x"},
        {"a/b", "b"},
        {"..", "anexo"},
        {"", "anexo"},
        {"C:\\dir\\f.pdf", "f.pdf"},
        {"../../etc/passwd", "passwd"},
        {"nota.pdf", "nota.pdf"},
    };
    for (const auto& [nome, esperado] : casos) EXPECT_EQ(NomeArquivoAnexo(QString::fromUtf8(nome)), esperado) << nome;
}

TEST_F(Eventos, OpeningWritesIntoAFreshPrivateFolder) {
    // Both stored names reduce to "x", so the two files would collide in a shared folder. Each
    // content is a single different byte, '1' or '2', to show which row a file came from.
    for (int i : {1, 2}) {
        sql("INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, "
            "NOME_ARQUIVO, ARQUIVO) VALUES (:I, 1, 'x', :N, :B)",
            {{"I", i}, {"N", i == 1 ? "..\\x" : "a/x"}, {"B", Value(db::Blob{std::uint8_t('0' + i)})}});
    }
    QStringList abertos;
    for (int i : {1, 2})
        abertos << AbreArquivoAnexo(
            "SELECT NOME_ARQUIVO, ARQUIVO FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :I",
            {{"I", i}});
    ASSERT_EQ(abertos.size(), 2);
    EXPECT_EQ(um("SELECT LENGTH(ARQUIVO) FROM KORVA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = 1").toText(),
              "1");
    EXPECT_NE(abertos[0], abertos[1]);
    for (int i = 0; i < 2; ++i) {
        const QFileInfo f(abertos[i]);
        EXPECT_EQ(f.fileName(), "x");
        EXPECT_TRUE(f.absolutePath().startsWith(QDir::tempPath())) << abertos[i].toStdString();
        // The first 12 characters are the fixed prefix of the folder name. What follows has to
        // differ between openings, because the two paths were found unequal above.
        EXPECT_EQ(f.dir().dirName().left(12), "korva-anexo-");
        QFile arq(abertos[i]);
        ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
        EXPECT_EQ(arq.readAll(), QByteArray(1, char('1' + i)));  // neither overwrote the other
        EXPECT_FALSE(QFileInfo(f.dir().path()).permissions() & QFileDevice::ReadOther);
        // The folder is still there after opening, as the program that shows the file needs it, so
        // the test removes it itself.
        QDir(f.absolutePath()).removeRecursively();
    }
    // Each opening passes its file to the system once. The ui double records the request, so the
    // test can count them.
    EXPECT_EQ(ui.count(korva::ui::Call::Shell), 2);
}

// ---- payment history ----

TEST_F(Eventos, ReversalListedTwiceAndNothingPaidShowsTheUpdatedValue) {
    auto& p = pagina<PaginaHistoricoPagamento>("TabSheet3");
    // With no payment there is no open balance to show, so the field falls back to the title's own
    // updated value.
    EXPECT_EQ(p.DBText11->text(), registro->Q_TituloPagar.FieldByName("VALOR_ATUALIZADO").DisplayText());
    EXPECT_FALSE(p.DBText11->text().isEmpty());
    frame::Protege([&] { p.b_imprimirClick(); });
    EXPECT_EQ(ui.lastMessage(), "Não há Dados para Imprimir! ");

    // The first two rows are a payment and its reversal with equal amounts, the third a plain
    // payment of 40. The net value is gross plus addition minus discount: 100 + 5 - 2 = 103.
    sql("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
        "VALOR_BRUTO, ESTORNO, USUARIO, ACRESCIMO1, DESCONTO1) VALUES (1, 1, :D, 100, 0, 'ANA', 5, 2)",
        {{"D", hoje().addDays(-3)}});
    sql("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
        "VALOR_BRUTO, ESTORNO, USUARIO, ACRESCIMO1, DESCONTO1) VALUES (2, 1, :D, 100, 1, 'ANA', 5, 2)",
        {{"D", hoje().addDays(-1)}});
    sql("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
        "VALOR_BRUTO, ESTORNO, USUARIO) VALUES (3, 1, :D, 40, 0, 'ANA')",
        {{"D", hoje()}});
    // The rows were inserted behind the query's back, so it has to be closed and opened again with
    // its parameters before the page can show them.
    auto& b = editor->Q_Baixa;
    b.Close();
    b.ParamByName("sequencial").SetValue(1);
    b.ParamByName("HOJE").SetValue(hoje());
    b.Open();
    p.AoMostrar(*editor);
    ASSERT_EQ(b.RecordCount(), 3);
    QStringList linhas;
    for (b.First(); !b.Eof(); b.Next())
        linhas << QString::fromStdString(b.FieldByName("ESTORNO").AsString() + ":" +
                                         b.FieldByName("VALOR_LIQUIDO").AsString());
    // The reversal is listed as its own row with a negative value, next to the payment it undoes.
    // The sum 103 - 103 + 40 leaves the 40 checked below.
    EXPECT_EQ(linhas.join(' '), "0:103 1:-103 0:40");
    // The loop left the cursor past the last row, so it goes back before the fields are read.
    b.First();
    EXPECT_EQ(b.FieldByName("VALOR_LIQUIDADO").AsMoney(), Money::fromUnits(40));
    EXPECT_EQ(p.DBText10->text(), "40,00");
    EXPECT_EQ(p.DBText11->text(), b.FieldByName("VALOR_ABERTO").DisplayText());
    retrato("TabSheet3", "historico_pagina");
    // The payments outside the modalities still add up (reversal subtracted).
    EXPECT_EQ(editor->TotalPagoSemModalidade(), Money::fromUnits(40));
}

TEST_F(Eventos, PrintedHistoryLooksRight) {
    // The net value is 1250.50 + 12.30 = 1262.80, and three days before 10/06/2025 is 07/06/2025.
    // Both are looked for in the printed text.
    sql("INSERT INTO KORVA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, DATA_PAGAMENTO, "
        "VALOR_BRUTO, USUARIO, CODIGO_BANCO, CODIGO_AGENCIA, NUMERO_CONTA, ESPECIE, DOCUMENTO, CONCILIADO, "
        "ACRESCIMO1) VALUES (1, 1, :D, 1250.5, 'ANA', 341, '0123', '45678-9', 'CHQ', '000123', 'C', 12.3)",
        {{"D", hoje().addDays(-3)}});
    sql("UPDATE KORVA.CONFIG_KORVA SET MOEDA_ESTRANGEIRA1 = NULL, MOEDA_ESTRANGEIRA2 = NULL");
    auto& p = pagina<PaginaHistoricoPagamento>("TabSheet3");
    auto& b = editor->Q_Baixa;
    b.Close();
    b.ParamByName("sequencial").SetValue(1);
    b.ParamByName("HOJE").SetValue(hoje());
    b.Open();
    p.AoMostrar(*editor);
    report::Report r;
    // The report keeps only a pointer to this source, which in turn reads from b. Both must stay
    // alive and open until layout has run.
    report::DatasetRowSource fonte(b);
    r.source = &fonte;
    const CabecalhoHistorico c = p.Cabecalho();
    EXPECT_FALSE(c.mostraEstrangeiro);  // a title in the national currency, paid in it
    MontaRelatorioHistorico(r, c);
    const report::Document doc = report::layout(r);
    ASSERT_EQ(doc.pageCount(), 1);
    QStringList textos;
    // Only the text operations are collected, so the check covers what is printed and not where it
    // stands.
    for (const auto& op : doc.pages[0].ops)
        if (op.kind == report::DrawOp::Text) textos << op.text;
    for (const char* t : {"Histórico Pagamento", "1.250,50", "1.262,80", "(CHQ) 000123", "*", "Em Aberto", "Original",
                          "T1", "07/06/2025"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(t))) << t << "\n" << textos.join('|').toStdString();
    EXPECT_FALSE(textos.contains("Atualizado") && textos.count("Liquidado") > 1);
    const QString pasta = qEnvironmentVariable("KORVA_TELAS");
    if (!pasta.isEmpty()) report::renderPage(doc, 0, 110).save(QDir(pasta).filePath("historico_pagamento.png"));
}

// ---- advances ----

TEST_F(Eventos, AdvanceTotalsAndTheTitlesItPaid) {
    // Origin "A" makes title 7 an advance. It is opened in place of title 1, so the page works on
    // the advance first.
    titulo({.chave = 7, .origem = "A", .valor = 1000});
    registro->AbreTitulos(7, 0);
    auto& c = pagina<PaginaCompensacao>("TabSheet6");
    auto total = [&](const char* campo) { return c.Q_Total.FieldByName(campo).AsMoney(); };
    // Nothing compensated yet: the balance is the whole value.
    EXPECT_EQ(total("SALDO"), Money::fromUnits(1000));
    EXPECT_EQ(total("T_COMPENSADO"), Money());
    EXPECT_FALSE(c.p_Total->isHidden());

    // Uses 300 of advance 7 to pay title 1. The page must then show 300 compensated and a balance
    // of 1000 - 300 = 700.
    sql("INSERT INTO KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO VALUES (1, 1, 7, 300)");
    c.AoMostrar(*editor);
    EXPECT_EQ(total("T_COMPENSADO"), Money::fromUnits(300));
    EXPECT_EQ(total("SALDO"), Money::fromUnits(700));
    ASSERT_EQ(c.Q_TipoBaixa.RecordCount(), 1);
    EXPECT_EQ(c.Q_TipoBaixa.FieldByName("NUMERO_TITULO").AsString(), "T1");

    // Title 1 was paid with the advance.
    registro->AbreTitulos(1, 0);
    // The same row seen from the other side: the paid title lists the advance, 7, and the amount
    // taken from it.
    auto& a = pagina<PaginaTitulosAdiantamento>("tabTitulosAdiantamento");
    ASSERT_EQ(a.Q_TitulosAdiantamento.RecordCount(), 1);
    EXPECT_EQ(a.Q_TitulosAdiantamento.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger(), 7);
    EXPECT_EQ(a.lbTotalPago->text(), "Total Pago: 300,00");
    c.AoMostrar(*editor);
    EXPECT_TRUE(c.p_Total->isHidden());  // not an advance

    // Notes: the title's own note while no due date links it, then the linked ones.
    sql("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA, VALOR_TOTAL) VALUES (50, 'NF-50', "
        "900)");
    sql("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA, VALOR_TOTAL) VALUES (51, 'NF-51', "
        "400)");
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 50 WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    // Refreshes the page before reading, so each call reflects the links present at that moment.
    auto notas = [&] {
        c.AoMostrar(*editor);
        QStringList n;
        for (c.Q_NotaEntrada.First(); !c.Q_NotaEntrada.Eof(); c.Q_NotaEntrada.Next())
            n << QString::fromStdString(c.Q_NotaEntrada.FieldByName("NOTA_ENTRADA").AsString());
        return n.join(' ');
    };
    EXPECT_EQ(notas(), "NF-50");
    // This due date links note 50 to title 8, not to title 1, so it must not count. The next one
    // links note 51 to title 1, and from then on the title's own note 50 is no longer listed.
    sql("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (ID_VENCIMENTOS_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
        "SEQUENCIAL_TITULO_PAGAR) "
        "VALUES (1, 50, 8)");
    sql("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (ID_VENCIMENTOS_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
        "SEQUENCIAL_TITULO_PAGAR) "
        "VALUES (2, 51, 1)");
    EXPECT_EQ(notas(), "NF-51");
}

TEST_F(Eventos, NoteAttachmentsListTheNoteAndItsTitles) {
    titulo({.chave = 8, .valor = 40});
    for (const char* n : {"50", "51", "52"})
        sql(std::string("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NUMERO_NOTA) VALUES (") + n +
            ", 'NF')");
    // The notes cover three cases: 50 has an attachment of its own and belongs to title 1, 51
    // reaches title 8 only through a due date, and 52 has nothing.
    sql("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 50 WHERE SEQUENCIAL_TITULO_PAGAR = 1");
    sql("INSERT INTO KORVA_MAT.VENCIMENTOS_NOTA (ID_VENCIMENTOS_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
        "SEQUENCIAL_TITULO_PAGAR) "
        "VALUES (1, 51, 8)");
    sql("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ANEXOS VALUES (1, 50, 'Nota', 'nf50.xml', :B)",
        {{"B", Value(db::Blob{'<', '/', '>'})}});
    for (const auto& [id, titulo] : {std::pair{1, 1}, std::pair{2, 8}})
        sql("INSERT INTO KORVA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, "
            "NOME_ARQUIVO) VALUES (:I, :T, 'Boleto', 'boleto.pdf')",
            {{"I", id}, {"T", titulo}});
    TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada d;
    auto origens = [&](int nota) {
        d.Abre(nota);
        QStringList o;
        for (d.Q_NotaEntradaAnexos.First(); !d.Q_NotaEntradaAnexos.Eof(); d.Q_NotaEntradaAnexos.Next())
            o << QString::fromStdString(d.Q_NotaEntradaAnexos.FieldByName("ORIGEM").AsString());
        return o.join('|');
    };
    EXPECT_EQ(origens(50), "Nota Entrada|Título - T1");  // own note of title 1, no due-date link
    EXPECT_EQ(origens(51), "Título - T8");               // linked through its due dates only
    d.Abre(50);
    // The path of the opened file is not returned, so it is taken from the last call that ui
    // recorded.
    const QString aberto = [&] {
        d.AbreAnexo();
        return ui.calls.back().text;
    }();
    QFile f(aberto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("</>"));
    QDir(QFileInfo(aberto).absolutePath()).removeRecursively();

    // A note without attachments brings up a message instead of an empty window.
    MostraAnexosNota(52);
    EXPECT_EQ(ui.lastMessage().toStdString(), "ATENÇÃO! A Nota Fiscal selecionada não possue anexos.");
}

TEST_F(Eventos, ConversionListsOriginsWithTheirShareAndDestinations) {
    auto& p = pagina<PaginaConversao>("tbs_Conversao");
    const int aba = editor->PageControl1->indexOf(editor->Pagina("tbs_Conversao"));
    EXPECT_FALSE(editor->PageControl1->isTabVisible(aba));  // no conversion yet
    titulo({.chave = 7, .valor = 80});
    titulo({.chave = 8, .valor = 190});
    titulo({.chave = 9, .empresa = 2, .valor = 10});  // another company: left out
    sql("INSERT INTO KORVA_FIN.CONVERSAO_TITULO_PAGAR VALUES (1, 1, 'CV-1', :D, 190)", {{"D", hoje()}});
    // The two origins of this company add up to the destination: 110 + 80 = 190. Title 9 belongs
    // to company 2, so its item is expected in neither list. Title 1 is worth 300 but must show
    // 110, the share that went into the conversion.
    for (const char* s : {"(1, 1, 1, 'O', 110)", "(2, 1, 7, 'O', 80)", "(3, 1, 8, 'D', 190)", "(4, 1, 9, 'O', 10)"})
        sql(std::string("INSERT INTO KORVA_FIN.ITEM_CONVERSAO_PAGAR VALUES ") + s);
    p.AoMostrar(*editor);
    EXPECT_TRUE(editor->PageControl1->isTabVisible(aba));
    // Reduces each list to "key:value" pairs, so one comparison checks the rows, their order and
    // their amounts.
    auto linhas = [](db::Dataset& q) {
        QStringList l;
        for (q.First(); !q.Eof(); q.Next())
            l << QString::fromStdString(q.FieldByName("Chave").AsString() + ":" + q.FieldByName("Valor").AsString());
        return l.join(' ');
    };
    EXPECT_EQ(linhas(p.Q_ConversaoOrigem), "1:110 7:80");
    EXPECT_EQ(linhas(p.Q_ConversaoDestino), "8:190");
    EXPECT_EQ(p.lbConversao->text(), "Conversão: CV-1   Data: 10/06/2025   Valor: 190,00");
}

}  // namespace
}  // namespace korva::payables::teste
