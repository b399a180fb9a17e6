/*
 * Tests the rancher's signature card in three steps: which stored file names are accepted, what
 * the panel shows for a given card, and how the file is written out and opened. The Cartao fixture
 * gives entity 101 the rancher id 7001 and inserts cards with a chosen age and validity. The shell
 * is a recorder whose result the tests can set, so no viewer starts.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "frame/Excecoes.h"
#include "purchase/advances/CartaoAssinatura.h"
#include "purchase/advances/tests/AdiantamentosTeste.h"

namespace korva::purchase::teste {
namespace {

using db::Value;

// Both slash kinds count as separators, and only the last part is kept. That part needs a name
// before the extension, and only the final extension counts: "x.pdf.exe" is refused, as is
// "x..pdf". Upper case is accepted and kept, and a refusal is an empty string.
TEST(NomeArquivoCartao, KeepsTheBaseNameOfAnAllowedFileOnly) {
    const std::pair<const char*, const char*> casos[] = {
        {"cartao.pdf", "cartao.pdf"},
        {"Cartão Assinatura.JPG", "Cartão Assinatura.JPG"},
        {"a/b.pdf", "b.pdf"},
        {"C:\\docs\\..\\cartao.png", "cartao.png"},
        {"..\\..\\cartao.png", "cartao.png"},
        {"../x", ""},
        {"a/b", ""},
        {"x.exe", ""},
        {"x.pdf.exe", ""},
        {"../../.bashrc", ""},
        {".pdf", ""},
        {"x..pdf", ""},
        {"", ""},
        {"pasta/", ""},
    };
    // The literals hold accented letters in UTF-8, hence the explicit conversion; the input is
    // added to the message to tell which case failed.
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(NomeArquivoCartao(QString::fromUtf8(entrada)), QString::fromUtf8(esperado)) << entrada;
}

class Cartao : public AdiantamentosTeste {
protected:
    void SetUp() override {
        AdiantamentosTeste::SetUp();
        // Card files go under this test's folder.
        tmpAntes = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir.path().toUtf8());
        // Together with the insert below, makes sure entity 101 has rancher id 7001 whether or not
        // the row already existed.
        db->execute("UPDATE KORVA_PEC.PECUARISTA SET ID_PECUARISTA = 7001 WHERE ID_ENTIDADE = 101");
        if (conta("SELECT COUNT(*) FROM KORVA_PEC.PECUARISTA WHERE ID_ENTIDADE = 101") == 0)
            db->execute("INSERT INTO KORVA_PEC.PECUARISTA (ID_ENTIDADE, ID_PECUARISTA) VALUES (101, 7001)");
    }
    void TearDown() override {
        qputenv("TMPDIR", tmpAntes);
        AdiantamentosTeste::TearDown();
    }
    QByteArray tmpAntes;
    // Adds a card included incluidoHa days ago, so 10 becomes dia(-10). A null vigencia means no
    // expiry, and the id must not repeat among stored cards.
    void cartao(int id, int incluidoHa, const Value& vigencia, const char* nome, const std::string& conteudo = "x") {
        db->execute(
            "INSERT INTO KORVA_PEC.PECUARISTA_ASSINATURA (ID_PECUARISTA_ASSINATURA, ID_PECUARISTA, "
            "DATA_VIGENCIA, CARTAO_ASSINATURA_NOME, CARTAO_ASSINATURA_ARQUIVO, DATA_INCLUSAO) VALUES "
            "(:ID, 7001, :V, :N, :A, :I)",
            {{"ID", id},
             {"V", vigencia},
             {"N", nome},
             {"A", db::Blob(conteudo.begin(), conteudo.end())},
             {"I", dia(-incluidoHa)}});
    }
};

TEST_F(Cartao, PanelStates) {
    const PainelCartao inicial;
    EXPECT_EQ(inicial.texto, "Cartão de Assinatura não anexado ao Cadastro de Pecuarista");

    // Not required: hidden; no rancher: the panel keeps what it showed.
    auto p = EstadoCartaoAssinatura(0, 101, inicial, hoje);
    EXPECT_FALSE(p.painelVisivel);
    EXPECT_FALSE(p.botaoVisivel);
    // Without a rancher the flag still shows the panel, but text and colour come from the previous
    // state passed in.
    p = EstadoCartaoAssinatura(1, Value(), inicial, hoje);
    EXPECT_TRUE(p.painelVisivel);
    EXPECT_EQ(p.texto, inicial.texto);
    EXPECT_EQ(p.cor, inicial.cor);

    p = EstadoCartaoAssinatura(1, 101, inicial, hoje);
    EXPECT_EQ(p.texto, "Cartão de Assinatura não Anexado no Cadastro de Pecuarista");
    EXPECT_EQ(p.cor, QColor(255, 0, 0));
    EXPECT_FALSE(p.botaoVisivel);

    struct Caso {
        int vigencia;  // days from today; 99 = none
        bool valido;
    };
    // Validity includes its last day: a card that ends today (0) is still valid, one that ended
    // yesterday (-1) is not.
    const Caso casos[] = {{-1, false}, {0, true}, {30, true}, {99, true}};
    int id = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.vigencia);
        // The latest inclusion decides: an older valid card changes nothing.
        cartao(id++, 10, Value(), "antigo.pdf");
        // This newer card decides alone. In the -1 case the ten-day-old card has no expiry, and
        // the panel must still say expired.
        cartao(id++, 1, c.vigencia == 99 ? Value() : dia(c.vigencia), "novo.pdf");
        p = EstadoCartaoAssinatura(1, 101, inicial, hoje);
        EXPECT_EQ(p.botaoVisivel, c.valido);
        if (c.valido) {
            EXPECT_EQ(p.texto, "Cartão de Assinatura Anexado");
            EXPECT_EQ(p.cor, QColor(0, 185, 0));
        } else {
            // Yesterday's date can be fixed here because -1 is the only case that is not valid.
            EXPECT_EQ(p.texto, "Cartão de Assinatura Expirado em " + hoje.addDays(-1).toString("dd/MM/yyyy"));
            EXPECT_EQ(p.cor, QColor(255, 0, 0));
        }
        // Removes both cards, so the next case is judged on its own pair and not on cards with the
        // same inclusion dates.
        db->execute("DELETE FROM KORVA_PEC.PECUARISTA_ASSINATURA");
    }
}

TEST_F(Cartao, OpeningWritesIntoAPrivateFolderAndOverwrites) {
    // The stored name climbs two folders; the checks below expect only its base name to be used.
    cartao(1, 1, Value(), "../../cartao.pdf", "primeiro");
    const QString caminho = AbreCartaoAssinatura(101);
    ASSERT_FALSE(caminho.isEmpty());
    EXPECT_EQ(QFileInfo(caminho).fileName(), "cartao.pdf");
    EXPECT_TRUE(QFileInfo(caminho).absolutePath().contains("MORVELAN"));
    // Masks out the owner's bits and expects nothing left, so neither the group nor other users
    // may read or write in the folder.
    EXPECT_EQ(QFileInfo(QFileInfo(caminho).absolutePath()).permissions() &
                  (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
              QFile::Permissions());
    ASSERT_EQ(ui.count(ui::Call::Shell), 1);
    EXPECT_EQ(ui.calls.back().text, caminho);
    db->execute("UPDATE KORVA_PEC.PECUARISTA_ASSINATURA SET CARTAO_ASSINATURA_ARQUIVO = :A",
                {{"A", db::Blob{'2', 'o'}}});
    // The same path is used again and the old content must be cut off: writing "2o" over
    // "primeiro" without truncating would leave "2oimeiro".
    EXPECT_EQ(AbreCartaoAssinatura(101), caminho);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("2o"));
    QFile::remove(caminho);
}

TEST_F(Cartao, MissingOrHostileNamesOpenNothing) {
    struct Caso {
        const char* nome;
        QString mensagem;
    };
    // An empty name is reported as no card attached, while a name that NomeArquivoCartao refuses
    // is reported as invalid.
    const Caso casos[] = {{"", "Cartão de Assinatura não Anexado! Verifique."},
                          {"x.exe", "Cartão de Assinatura com nome de arquivo inválido! Verifique."},
                          {"../x", "Cartão de Assinatura com nome de arquivo inválido! Verifique."}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        db->execute("DELETE FROM KORVA_PEC.PECUARISTA_ASSINATURA");
        cartao(1, 1, Value(), c.nome);
        // Clears the recorded calls, so the shell count and the last message belong to this case
        // alone.
        ui.calls.clear();
        EXPECT_TRUE(AbreCartaoAssinatura(101).isEmpty());
        EXPECT_EQ(ui.lastMessage(), c.mensagem);
        EXPECT_EQ(ui.count(ui::Call::Shell), 0);
    }
    // Nothing could open it: the failure reaches the error dialog with its text.
    db->execute("UPDATE KORVA_PEC.PECUARISTA_ASSINATURA SET CARTAO_ASSINATURA_NOME = 'ok.pdf'");
    // With an acceptable name the only thing left to fail is the shell, and that must surface as
    // an Erro instead of an empty path. Only the start of the message is compared.
    ui.shellResult = false;
    try {
        AbreCartaoAssinatura(101);
        ADD_FAILURE() << "no error";
    } catch (const korva::frame::Erro& e) {
        EXPECT_TRUE(e.mensagem().startsWith("Erro ao Carregar o Cartão de Assinatura!")) << e.mensagem().toStdString();
    }
}

}  // namespace
}  // namespace korva::purchase::teste
