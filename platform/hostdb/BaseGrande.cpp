#include "hostdb/BaseGrande.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/Error.h"
#include "hostdb/HostDatabase.h"

namespace korva::hostdb {

namespace {

// The copies are made by the engine itself (one INSERT ... SELECT a table),
// on its own handle once the demo database is made and closed: a few
// million rows in seconds, where row-by-row inserts would take minutes.
class Motor {
public:
    explicit Motor(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &h_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) falha("open");
    }
    ~Motor() { sqlite3_close(h_); }
    Motor(const Motor&) = delete;
    Motor& operator=(const Motor&) = delete;

    void exec(const std::string& sql) {
        char* erro = nullptr;
        if (sqlite3_exec(h_, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
            const std::string texto = erro ? erro : "";
            sqlite3_free(erro);
            throw db::DbError(db::ora::kInternal, "base grande: " + texto + " em " + sql.substr(0, 300));
        }
    }
    // The rows of a query, each column as text (NULL as "").
    std::vector<std::vector<std::string>> linhas(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) falha(sql);
        std::vector<std::vector<std::string>> out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> linha;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = sqlite3_column_text(st, i);
                linha.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(std::move(linha));
        }
        sqlite3_finalize(st);
        return out;
    }
    std::int64_t inteiro(const std::string& sql) {
        const auto l = linhas(sql);
        return l.empty() || l[0].empty() || l[0][0].empty() ? 0 : std::stoll(l[0][0]);
    }

private:
    [[noreturn]] void falha(const std::string& onde) {
        throw db::DbError(db::ora::kInternal, std::string("base grande: ") + sqlite3_errmsg(h_) + " em " + onde);
    }
    sqlite3* h_ = nullptr;
};

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// The first power of ten above the largest value of a column (10 at least).
std::int64_t acima(Motor& m, const std::string& tabela, const std::string& coluna) {
    const std::int64_t maior = m.inteiro("SELECT MAX(" + coluna + ") FROM " + quoted(tabela));
    std::int64_t p = 10;
    while (p <= maior) p *= 10;
    return p;
}

struct Coluna {
    std::string nome, tipo;
    bool chave = false;
};

struct Tabela {
    std::string nome;  // flattened: SCHEMA$TABLE
    std::vector<Coluna> colunas;
    bool tem(const std::string& coluna) const {
        return std::any_of(colunas.begin(), colunas.end(), [&](const auto& k) { return k.nome == coluna; });
    }
};

std::vector<Tabela> tabelas(Motor& m) {
    std::vector<Tabela> out;
    for (const auto& l : m.linhas("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'KORVA%$%' "
                                  "ORDER BY name")) {
        Tabela t;
        t.nome = l[0];
        // Keys are the primary key's columns and those of a one-column
        // unique index: each copy needs new values in both.
        std::set<std::string> unicas;
        for (const auto& i : m.linhas("SELECT name FROM pragma_index_list('" + t.nome + "') WHERE \"unique\" = 1")) {
            const auto cols = m.linhas("SELECT name FROM pragma_index_info('" + i[0] + "')");
            if (cols.size() == 1) unicas.insert(cols[0][0]);
        }
        const auto pk = m.linhas("SELECT name FROM pragma_table_info('" + t.nome + "') WHERE pk > 0");
        if (pk.size() == 1) unicas.insert(pk[0][0]);
        for (const auto& c : m.linhas("SELECT name, upper(type) FROM pragma_table_info('" + t.nome + "')"))
            t.colunas.push_back({c[0], c[1], unicas.count(c[0]) > 0 && c[1].rfind("NUMBER", 0) == 0});
        out.push_back(std::move(t));
    }
    return out;
}

}  // namespace

BaseGrande criaBaseGrande(const std::string& path, const std::string& senha, const TamanhoBaseGrande& tamanho) {
    createDemoDatabase(path, senha);
    Motor m(path);
    m.exec("PRAGMA journal_mode = WAL");
    m.exec("ATTACH DATABASE " + std::string("'") + path + ".side' AS side");
    const std::vector<Tabela> todas = tabelas(m);
    // Indexes and triggers that call the layer's functions cannot run on this
    // handle: dropped for the copies (which are rows the demo already holds,
    // checked and rounded), made again by the schema's upgrade.
    for (const auto& i : m.linhas("SELECT type, name FROM sqlite_master WHERE type IN ('index', 'trigger') AND sql "
                                  "LIKE '%korva\\_%' ESCAPE '\\'"))
        m.exec("DROP " + std::string(i[0] == "index" ? "INDEX " : "TRIGGER ") + quoted(i[1]));

    const std::int64_t ordensDemo = m.inteiro("SELECT COUNT(*) FROM \"KORVA_PEC$ORDEM_COMPRA_GADO\"");
    const std::int64_t lotesDemo = m.inteiro("SELECT COUNT(*) FROM \"KORVA_PEC$LOTE_ABATE\"");
    const std::int64_t pesagensDemo = m.inteiro("SELECT COUNT(*) FROM \"KORVA_PEC$CARCACA_PESAGEM\"");
    const std::int64_t titulosDemo = m.inteiro("SELECT COUNT(*) FROM \"KORVA_FIN$TITULO_PAGAR\"");
    if (ordensDemo == 0 || lotesDemo == 0 || pesagensDemo == 0 || titulosDemo == 0)
        throw db::DbError(db::ora::kInternal, "base grande: a base de demonstração não tem o que copiar");

    // Copies of each order (n), of each lot of a copied order (j) and of each
    // weighing of a copied lot (w); the last w only for the first lots, so
    // the totals land near what was asked.
    const std::int64_t N = std::max<std::int64_t>(1, tamanho.ordens / ordensDemo);
    const std::int64_t J = std::max<std::int64_t>(1, std::llround(double(tamanho.lotes) / double(N * lotesDemo)));
    const double porLote = double(tamanho.pesagens) / double(N * J * pesagensDemo);
    const std::int64_t W = std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(porLote)));
    const std::int64_t jComTodas = std::clamp<std::int64_t>(std::llround((porLote - double(W - 1)) * double(J)), 0, J);
    const std::int64_t T = std::max<std::int64_t>(N, tamanho.titulos / titulosDemo);
    const std::int64_t dias = std::int64_t(tamanho.anos) * 365;

    // A copy's keys: its index times a power of ten above every demo key.
    const std::int64_t kOrdem = acima(m, "KORVA_PEC$ORDEM_COMPRA_GADO", "ID_ORDEM_COMPRA_GADO");
    const std::int64_t kLote = acima(m, "KORVA_PEC$LOTE_ABATE", "ID_LOTE_ABATE");
    const std::int64_t kPesagem = acima(m, "KORVA_PEC$CARCACA_PESAGEM", "ID_CARCACA_PESAGEM");
    const std::int64_t kAcerto = acima(m, "KORVA_PEC$ACERTO", "ID_ACERTO");
    const std::int64_t kTitulo = acima(m, "KORVA_FIN$TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR");
    const std::int64_t kAdiantamento = acima(m, "KORVA_PEC$ADIANTAMENTO_COMPRA_GADO", "ID_ADIANTAMENTO_COMPRA_GADO");

    const std::string semente = std::to_string(tamanho.semente % 1000003);
    const auto str = [](std::int64_t v) { return std::to_string(v); };
    const std::string desloca =
        "(((n - 1) * " + str(dias) + ") / " + str(N) + ")";  // copy 1 (the big order's) keeps the demo's days
    const std::string deslocaTitulo = "((n * " + str(dias) + ") / " + str(T) + ")";

    // Each key column's step, taken before any copy, so later copies (the big
    // order's) stay within the same key ranges.
    std::map<std::string, std::int64_t> passo;
    for (const Tabela& t : todas)
        for (const auto& col : t.colunas)
            if (col.chave) passo[t.nome + "." + col.nome] = acima(m, t.nome, col.nome);

    enum class Nivel { Ordem, Lote, Pesagem, Titulo };
    // Copies the rows of `t` that pass `filtro` once per row of the CTE `v`
    // (columns n, j, w), each key moved by its copy's index, each date moved
    // back, the weights varied by the seed.
    auto copia = [&](const Tabela& t, Nivel nivel, const std::string& vezes, const std::string& filtro,
                     const std::string& iLote, const std::string& iPesagem) {
        std::string cols, exprs;
        for (const auto& col : t.colunas) {
            if (!cols.empty()) {
                cols += ", ";
                exprs += ", ";
            }
            cols += col.nome;
            const std::string& n = col.nome;
            const std::string src = "t." + n;
            std::string e = src;
            if (n == "ID_ORDEM_COMPRA_GADO" && nivel != Nivel::Titulo)
                e = src + " + n * " + str(kOrdem);
            else if (n == "ID_LOTE_ABATE" && (nivel == Nivel::Lote || nivel == Nivel::Pesagem))
                e = src + " + " + iLote + " * " + str(kLote);
            else if (n == "ID_CARCACA_PESAGEM" && nivel == Nivel::Pesagem)
                e = src + " + " + iPesagem + " * " + str(kPesagem);
            else if (n == "ID_ACERTO" && nivel != Nivel::Titulo)
                e = src + " + n * " + str(kAcerto);
            else if (n == "ID_ADIANTAMENTO_COMPRA_GADO" && nivel != Nivel::Titulo)
                e = src + " + n * " + str(kAdiantamento);
            else if (n == "SEQUENCIAL_TITULO_PAGAR")
                e = src + " + n * " + str(kTitulo);
            else if (col.chave) {
                const std::string indice = nivel == Nivel::Lote ? iLote : nivel == Nivel::Pesagem ? iPesagem : "n";
                e = src + " + " + indice + " * " + str(passo.at(t.nome + "." + n));
            } else if (col.tipo == "BLOB") {
                e = "NULL";  // stored documents (signed PDFs) stay with the demo's rows
            } else if (col.tipo == "DATE") {
                e = src + " - " + (nivel == Nivel::Titulo ? deslocaTitulo : desloca);
            } else if ((n == "PESO1" || n == "PESO2") && nivel == Nivel::Pesagem) {
                // Up to a kilogram either way, the same for the same seed.
                e = "CASE WHEN " + src + " IS NULL THEN NULL ELSE ROUND(" + src + " + ((" + iPesagem +
                    " * 7919 + t.ID_CARCACA_PESAGEM * 104729 + " + semente + ") % 21 - 10) / 10.0, 1) END";
            }
            exprs += e;
        }
        m.exec("INSERT INTO " + quoted(t.nome) + " (" + cols + ") WITH " + vezes + " SELECT " + exprs + " FROM " +
               quoted(t.nome) + " t, v" + (filtro.empty() ? "" : " WHERE " + filtro));
    };

    const auto serie = [&](const char* nome, std::int64_t de, std::int64_t ate) {
        const std::string x = nome;
        return x + "(" + x + ") AS (SELECT " + str(de) + " UNION ALL SELECT " + x + " + 1 FROM " + x + " WHERE " + x +
               " < " + str(ate) + ")";
    };
    const std::string copiasOrdem = "RECURSIVE " + serie("n", 1, N) + ", v AS (SELECT n, 0 AS j, 0 AS w FROM n)";
    const std::string copiasLote =
        "RECURSIVE " + serie("n", 1, N) + ", " + serie("j", 0, J - 1) + ", v AS (SELECT n, j, 0 AS w FROM n, j)";
    const std::string copiasPesagem = "RECURSIVE " + serie("n", 1, N) + ", " + serie("j", 0, J - 1) + ", " +
                                      serie("w", 0, W - 1) + ", v AS (SELECT n, j, w FROM n, j, w WHERE w < " +
                                      str(W - 1) + " OR j < " + str(jComTodas) + ")";
    const std::string copiasTitulo = "RECURSIVE " + serie("n", 1, T) + ", v AS (SELECT n, 0 AS j, 0 AS w FROM n)";
    const std::string iLote = "(n * " + str(J) + " + j)";
    const std::string iPesagem = "(" + iLote + " * " + str(W) + " + w)";

    // The big order: the copy n = 1 of the demo order with the most weighed
    // lot gets that lot again until it has the lots asked, each weighed over
    // and over until the order has the weighings asked. Its keys sit above
    // every other copy's (lot index N * J + J and up).
    const auto maior = m.linhas(
        "SELECT l.ID_ORDEM_COMPRA_GADO, l.ID_LOTE_ABATE, COUNT(*) FROM \"KORVA_PEC$LOTE_ABATE\" l JOIN "
        "\"KORVA_PEC$CARCACA_PESAGEM\" c ON c.ID_LOTE_ABATE = l.ID_LOTE_ABATE GROUP BY l.ID_LOTE_ABATE "
        "ORDER BY COUNT(*) DESC, l.ID_LOTE_ABATE LIMIT 1");
    const std::int64_t ordemModelo = std::stoll(maior.at(0).at(0));
    const std::int64_t loteModelo = std::stoll(maior.at(0).at(1));
    const std::int64_t pesagensModelo = std::stoll(maior.at(0).at(2));
    const std::int64_t jaTem =
        m.inteiro("SELECT COUNT(*) FROM \"KORVA_PEC$LOTE_ABATE\" WHERE ID_ORDEM_COMPRA_GADO = " + str(ordemModelo)) * J;
    const std::int64_t extras = std::max<std::int64_t>(0, tamanho.lotesOrdemGrande - jaTem - 1);
    const std::int64_t vezesPesagem =
        std::max<std::int64_t>(1, (tamanho.pesagensOrdemGrande + extras * pesagensModelo - 1) /
                                      std::max<std::int64_t>(1, extras * pesagensModelo));
    const std::string copiasGrande = "RECURSIVE " + serie("j", 0, std::max<std::int64_t>(0, extras - 1)) + ", " +
                                     serie("w", 0, vezesPesagem - 1) + ", v AS (SELECT 1 AS n, j, w FROM j, w)";
    // Lot index above every copy's; the weighing index likewise.
    const std::string iLoteGrande = "(" + str((N + 1) * J) + " + j)";
    const std::string iPesagemGrande = "(" + str((N + 1) * J * W) + " + j * " + str(vezesPesagem) + " + w)";

    m.exec("BEGIN");
    try {
        for (const Tabela& t : todas) {
            if (m.inteiro("SELECT COUNT(*) FROM " + quoted(t.nome)) == 0) continue;
            if (t.nome.find("ANEXO") != std::string::npos) continue;  // attachments stay with the demo's rows
            if (t.tem("ID_CARCACA_PESAGEM")) {
                copia(t, Nivel::Pesagem, copiasPesagem, "", iLote, iPesagem);
            } else if (t.tem("ID_LOTE_ABATE")) {
                copia(t, Nivel::Lote, copiasLote, "", iLote, iLote);
            } else if (t.tem("ID_ORDEM_COMPRA_GADO") || t.tem("ID_ACERTO") || t.tem("ID_ADIANTAMENTO_COMPRA_GADO")) {
                copia(t, Nivel::Ordem, copiasOrdem, "", "n", "n");
            } else if (t.tem("SEQUENCIAL_TITULO_PAGAR")) {
                copia(t, Nivel::Titulo, copiasTitulo, "", "n", "n");
            }
        }
        if (extras > 0) {
            for (const Tabela& t : todas) {
                if (t.nome == "KORVA_PEC$LOTE_ABATE" || t.nome == "KORVA_PEC$LOTE_ABATE_PRECO" ||
                    t.nome == "KORVA_PEC$LOTE_ABATE_CURRAL")
                    copia(t, Nivel::Lote, copiasGrande, "t.ID_LOTE_ABATE = " + str(loteModelo) + " AND v.w = 0",
                          iLoteGrande, iLoteGrande);
                else if (t.nome == "KORVA_PEC$CARCACA_PESAGEM")
                    copia(t, Nivel::Pesagem, copiasGrande, "t.ID_LOTE_ABATE = " + str(loteModelo), iLoteGrande,
                          iPesagemGrande);
            }
        }
        {
            // The lot of the weighing list: after the big order's others.
            const std::int64_t vezes = (tamanho.pesagensLoteGrande + pesagensModelo - 1) / pesagensModelo;
            const std::string umLote =
                "RECURSIVE " + serie("w", 0, vezes - 1) + ", v AS (SELECT 1 AS n, " + str(extras) + " AS j, w FROM w)";
            const std::string iLoteUm = "(" + str((N + 1) * J) + " + j)";
            const std::string iPesagemUm = "(" + str((N + 1) * J * W + extras * vezesPesagem) + " + w)";
            for (const Tabela& t : todas) {
                if (t.nome == "KORVA_PEC$LOTE_ABATE" || t.nome == "KORVA_PEC$LOTE_ABATE_PRECO" ||
                    t.nome == "KORVA_PEC$LOTE_ABATE_CURRAL")
                    copia(t, Nivel::Lote, umLote, "t.ID_LOTE_ABATE = " + str(loteModelo) + " AND v.w = 0", iLoteUm,
                          iLoteUm);
                else if (t.nome == "KORVA_PEC$CARCACA_PESAGEM")
                    copia(t, Nivel::Pesagem, umLote, "t.ID_LOTE_ABATE = " + str(loteModelo), iLoteUm, iPesagemUm);
            }
        }
        // One payment-modality row a title, as the bank payments need.
        const std::int64_t kModalidade = acima(m, "KORVA_FIN$TITULO_PAGAR_MODALIDADE", "ID_TITULO_PAGAR_MODALIDADE");
        m.exec(
            "INSERT INTO \"KORVA_FIN$TITULO_PAGAR_MODALIDADE\" (ID_TITULO_PAGAR_MODALIDADE, "
            "SEQUENCIAL_TITULO_PAGAR, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_MODALIDADE) "
            "SELECT " +
            str(kModalidade) +
            " + SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, '01', "
            "'CREDITO EM CONTA CORRENTE', 237 FROM \"KORVA_FIN$TITULO_PAGAR\" t WHERE NOT EXISTS (SELECT 1 FROM "
            "\"KORVA_FIN$TITULO_PAGAR_MODALIDADE\" x WHERE x.SEQUENCIAL_TITULO_PAGAR = t.SEQUENCIAL_TITULO_PAGAR)");
        // Ranchers' bank accounts: the demo's copied until there are enough.
        const std::int64_t contas = m.inteiro("SELECT COUNT(*) FROM \"KORVA_FIN$CONTA_CORRENTE_ENTIDADE\"");
        if (contas > 0 && contas < tamanho.pecuaristas) {
            for (const Tabela& t : todas)
                if (t.nome == "KORVA_FIN$CONTA_CORRENTE_ENTIDADE")
                    copia(t, Nivel::Titulo,
                          "RECURSIVE " + serie("n", 1, (tamanho.pecuaristas + contas - 1) / contas - 1) +
                              ", v AS (SELECT n, 0 AS j, 0 AS w FROM n)",
                          "", "n", "n");
        }
        // Every sequence above every key the copies took.
        m.exec("UPDATE side.KORVA_SEQUENCE SET NEXT_VALUE = MAX(NEXT_VALUE, 1000000000)");
        m.exec("COMMIT");
    } catch (...) {
        m.exec("ROLLBACK");
        throw;
    }

    BaseGrande b;
    b.ordens = m.inteiro("SELECT COUNT(*) FROM \"KORVA_PEC$ORDEM_COMPRA_GADO\"");
    b.lotes = m.inteiro("SELECT COUNT(*) FROM \"KORVA_PEC$LOTE_ABATE\"");
    b.pesagens = m.inteiro("SELECT COUNT(*) FROM \"KORVA_PEC$CARCACA_PESAGEM\"");
    b.titulos = m.inteiro("SELECT COUNT(*) FROM \"KORVA_FIN$TITULO_PAGAR\"");
    b.modalidades = m.inteiro("SELECT COUNT(*) FROM \"KORVA_FIN$TITULO_PAGAR_MODALIDADE\"");
    b.contas = m.inteiro("SELECT COUNT(*) FROM \"KORVA_FIN$CONTA_CORRENTE_ENTIDADE\"");
    b.ordemGrande = ordemModelo + kOrdem;
    m.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    upgradeDatabase(path);
    return b;
}

}  // namespace korva::hostdb
