/*
 * Prepares each test's own database file and two open connections to it: `dono` as owner, used to
 * plant and read rows directly, and `db` as the user whose rights are under test. A master file is
 * seeded at suite level, then copied in SetUp, so rows written by one test never reach another.
 * Tests usually store rows with `titulo` or `sql`, act through `db` or its registered name, and
 * check the outcome with `um`. Dates are offsets from `relogio`, which also drives the clocks of
 * both connections.
 */
#pragma once
// A small titles database per test: the host schema, three companies (the
// user JOANA may work with 1 and 2), currencies, species (JOANA may use TIT,
// DUP and OUT), suppliers (active, inactive, with an inactive entity) and
// helpers to store titles. Built once per program and copied per test; JOANA
// is logged in on company 1 as "Data_Base", both clocks are frozen on
// 10/06/2025.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "db/Connection.h"
#include "db/Users.h"
#include "hostdb/HostDatabase.h"
#include "titles/AdiantamentoTitulo.h"
#include "ui/ScriptedUi.h"

namespace korva::payables::teste {

// Used both to create the user and to log in, so the two calls cannot drift apart.
inline const char* kSenha = "Titulos-Teste-42";

class TitulosFixture : public ::testing::Test {
public:
    // GoogleTest calls this before the first test of a suite, and again for another suite that
    // uses the fixture. The master connection `o` is local, so it is closed before SetUp copies
    // the file.
    static void SetUpTestSuite() {
        master_ = new QTemporaryDir();
        const std::string path = masterPath();
        db::Connection::openAsOwner(path);  // a new database file and its side file
        hostdb::upgradeDatabase(path);
        auto o = db::Connection::openAsOwner(path);
        db::Users::create(*o, "JOANA", kSenha);
        // The gaps in these rows matter as much as the rows: company 3 has no USUARIO_EMPRESA row
        // and species 4 has no ESPECIE_TITULO_USUARIO row, so both exist but are not granted to
        // JOANA. ALTERA_TITULO_PAGAR is 0 for company 1 and 1 for company 2, which lets a test
        // compare both settings. Supplier 11 is inactive itself, while supplier 12 is active but
        // points to inactive entity 51.
        for (const char* s : {
                 "UPDATE KORVA.CONFIG_KORVA SET MOEDA_NACIONAL = 1, ATIVA_LOG_AUDITORIA = 1, APROVACAO_PAGAMENTO = 0",
                 "INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (1, 'Real', 'R$')",
                 "INSERT INTO KORVA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA) VALUES (2, 'Dólar', 'US$')",
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Alfa', 1)",
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, 'Beta', 1)",
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (3, 'Gama', 1)",
                 "INSERT INTO KORVA_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR) VALUES (1, 0)",
                 "INSERT INTO KORVA_FIN.PARAMETROS (CODIGO_EMPRESA, ALTERA_TITULO_PAGAR) VALUES (2, 1)",
                 "INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('JOANA', 1)",
                 "INSERT INTO KORVA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('JOANA', 2)",
                 "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR) "
                 "VALUES (1, 'Joana', 'JOANA', 1)",
                 "INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES "
                 "(1, 'TIT', 'Título')",
                 "INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES "
                 "(2, 'DUP', 'Duplicata')",
                 "INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES "
                 "(3, 'OUT', 'Outros')",
                 "INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES "
                 "(4, 'XYZ', 'Restrita')",
                 "INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO VALUES (1, 'JOANA')",
                 "INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO VALUES (2, 'JOANA')",
                 "INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO VALUES (3, 'JOANA')",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 50, 'Ativa', "
                 "1)",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (51, 51, "
                 "'Inativa', "
                 "0)",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (52, 52, 'Fav', 1)",
                 "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) VALUES "
                 "(10, 'Fornecedor Ativo', 'A', 50)",
                 "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO) VALUES (11, 'Fornecedor "
                 "Inativo', 'I')",
                 "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) VALUES "
                 "(12, 'Entidade Inativa', 'A', 51)",
                 "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) VALUES "
                 "(13, 'Favorecido', 'A', 52)",
             })
            o->execute(s);
    }
    static void TearDownTestSuite() {
        delete master_;
        master_ = nullptr;
    }
    // Dereferences `master_`, so it may be called only between SetUpTestSuite and
    // TearDownTestSuite.
    static std::string masterPath() { return master_->filePath("titulos.db").toStdString(); }

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("titulos.db").toStdString();
        // The empty suffix is the database itself. The side file must travel with it under the
        // matching name; it is copied only if it exists.
        for (const char* suffix : {"", ".side"}) {
            const QString de = QString::fromStdString(masterPath() + suffix);
            if (QFile::exists(de)) {
                ASSERT_TRUE(QFile::copy(de, QString::fromStdString(path + suffix)));
            }
        }
        dono = db::Connection::openAsOwner(path);
        // The lambda reads `relogio` at each call, so a test that changes the member moves both
        // connections' time. `ui.clock` is set once below and has to be changed separately.
        dono->setClock([this] { return relogio; });
        db = hostdb::login(path, "JOANA", kSenha, 1);
        db->setClock([this] { return relogio; });
        db::Connection::registerName("Data_Base", db.get());
        ui.clock = relogio.toQDateTime();
    }
    // The registry was given a raw pointer, so the name must go before `db` is destroyed with the
    // fixture.
    void TearDown() override { db::Connection::unregisterName("Data_Base"); }

    // Runs on the owner connection, not on JOANA's session.
    void sql(const std::string& s, const db::Params& p = {}) { dono->execute(s, p); }
    db::Value um(const std::string& s, const db::Params& p = {}) { return dono->queryValue(s, p); }

    // A stored title: open unless `baixa` (days from today) is given.
    struct Titulo {
        // Has no default, so each test must set it. It is the primary value of the row and also
        // builds the title number: 7 gives "T7".
        int chave;
        int empresa = 1;
        int local = 1;
        int vencimento = 10;  // days from today
        // Zero means settled today, which differs from no value: that stores NULL. For example, -5
        // stores 05/06/2025.
        std::optional<int> baixa{};
        std::string origem = "D";
        int fornecedor = 10;
        int especie = 1;
        double valor = 100;
    };
    // Inserts the row directly, without going through the title classes, so a test can set up any
    // state. The issue date is 30 days back, 11/05/2025, and `:V` fills both the original and the
    // current due date, so they start equal: the default offset 10 gives 20/06/2025.
    void titulo(const Titulo& t) {
        sql("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
            "CODIGO_FORNECEDOR, SEQUENCIAL_ESPECIE_TITULO, NUMERO_TITULO, NUMERO_TITULO_BANCO, ORIGEM, DATA_EMISSAO, "
            "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, CODIGO_INDICE, USUARIO_CRIACAO, MODALIDADE_PAGAMENTO, "
            "TIPO_DESCONTO, DATA_BAIXA, SITUACAO_APROVACAO) VALUES (:K, :E, :L, :F, :S, :N, '.', :O, :EMI, :V, :V, "
            ":VALOR, 1, 'OUTRO', '00', 'P', :B, 'N')",
            {{"K", t.chave},
             {"E", t.empresa},
             {"L", t.local},
             {"F", t.fornecedor},
             {"S", t.especie},
             {"N", "T" + std::to_string(t.chave)},
             {"O", t.origem},
             {"EMI", hoje().addDays(-30)},
             {"V", hoje().addDays(t.vencimento)},
             {"VALOR", t.valor},
             {"B", t.baixa ? db::Value(hoje().addDays(*t.baixa)) : db::Value()}});
    }
    db::DateTime hoje() const { return relogio.date(); }

    // An advance of company 1 for supplier 10, due in 15 days.
    DadosTituloAdiantamento adiantamento() {
        // Only fills the structure; nothing is stored until the test passes it on. The issue date
        // keeps the time 14:45, while the due date is counted from the day, giving 25/06/2025.
        DadosTituloAdiantamento d;
        d.codigoEmpresa = 1;
        d.codigoEmpresaLocal = 1;
        d.codigoFornecedor = 10;
        d.razaoSocialFornecedor = "Fornecedor Ativo";
        d.dataEmissao = relogio;
        d.dataVencimento = hoje().addDays(15);
        d.valor = Money::fromUnits(2500);
        d.numeroTitulo = "OC-77";
        d.sequencialEspecieTitulo = 1;
        return d;
    }

    // Declared before the connections, so it is destroyed after them and the directory is removed
    // once they are closed.
    QTemporaryDir dir;
    std::string path;
    std::unique_ptr<db::Connection> dono;
    std::unique_ptr<db::Connection> db;
    db::DateTime relogio = db::DateTime::fromParts(2025, 6, 10, 14, 45, 0);
    korva::ui::ScriptedUi ui;

private:
    // Static because the suite-level functions run without a fixture object.
    static inline QTemporaryDir* master_ = nullptr;
};

}  // namespace korva::payables::teste
