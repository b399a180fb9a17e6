// The windows a user opens all day, timed on a database at a large plant's
// scale, each against a floor: the same read statements the window ran, run
// again on the engine alone (every column of every row read), so the ratio is
// what the layers above the engine cost.
//   bench_janelas FILE [ROUNDS]
// FILE is made by gera_base_grande when missing (KORVA_DEMO_PASSWORD).
#include <sys/resource.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/EngineAccess.h"
#include "db/Users.h"
#include "frame/Modulo.h"
#include "hostdb/BaseGrande.h"
#include "hostdb/HostDatabase.h"
#include "module/Unidades.h"
#include "module/tests/Telas.h"
#include "payables/titles/U_Titulo_Pagar.h"
#include "payables/titles/U_Titulo_Pagar_Detalhe.h"
#include "printing/ContextoImpressao.h"
#include "printing/DespachoRomaneio.h"
#include "purchase/U_OrdemCompra.h"
#include "purchase/U_OrdemCompraDetalhe.h"
#include "purchase/U_OrdemCompraPesquisa.h"
#include "textprinter/TextPrinter.h"
#include "ui/ScriptedUi.h"
#include "widgets/ExtendedEditors.h"

namespace {

using korva::db::Connection;
using Relogio = std::chrono::steady_clock;

// Drives the real windows through their own buttons and fields, records the SQL each one runs, and
// prints the median time beside that of the same statements replayed on the engine. Banco::mede
// handles one action: it observes the connection, lets the action mark the start and end of the
// timed part, then looks for scans of large tables in the query plans and times the replay. main
// logs in, loads the units and repeats six measures per round. Their order matters, because some
// work in a window that an earlier one left open.
double ms(Relogio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One line of the final table. janela and piso gain one time per round, in milliseconds; linhas
// and comandos keep the last round's figures; varreduras gathers over all rounds, and as a set it
// lists a repeated scan once.
struct Medida {
    explicit Medida(std::string n) : nome(std::move(n)) {}
    std::string nome;
    std::vector<double> janela, piso;
    std::int64_t linhas = 0;
    std::size_t comandos = 0;
    std::set<std::string> varreduras;  // plan steps that pass over a large table
};

// Sorts its own copy. With an even count it takes the upper of the two middle values: 1, 2, 3, 4
// gives 3.
double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Holds the connection by reference, so the connection must outlive it. The large tables are found
// once, at construction, and kept by name without the schema.
class Banco {
public:
    // The large tables: those of more than `linhas` rows.
    Banco(Connection& c, std::int64_t linhas) : c_(c) {
        std::vector<std::string> todas;
        korva::db::engine::observeStatements(c_, {});
        for (const auto& t : korva::db::engine::tables(c_)) {
            // The ROWNUM limit stops the count one row past the threshold: with 10000, a table of
            // a million rows counts 10,001, which is enough to call it large without reading the
            // rest.
            if (c_.queryValue("SELECT COUNT(*) FROM (SELECT 1 FROM " + t +
                              " WHERE ROWNUM <= " + std::to_string(linhas + 1) + ")")
                    .toInt() > linhas)
                grandes_.insert(t.substr(t.find('.') + 1));
        }
    }
    // Times `acao` (the window until it is ready) and then the floor of the
    // statements it ran; `acao` may time a part of itself through `marca`.
    void mede(Medida& m, const std::function<void(const std::function<void(bool)>& marca)>& acao) {
        std::vector<std::string> sql;
        Relogio::time_point inicio{}, fim{};
        bool medindo = false;
        // Observes during the whole action but keeps only what runs between the two marks, so
        // statements from preparing or closing a window stay out of the floor.
        korva::db::engine::observeStatements(c_, [&](const std::string& s) {
            if (medindo) sql.push_back(s);
        });
        // marca(true) starts the timed part and marca(false) ends it; an action must call both, in
        // that order. Pending events are handled first in either case: before the start this keeps
        // leftovers of the preparation out of the time, before the end it brings the window's
        // queued work and painting into it.
        const auto marca = [&](bool comeca) {
            QCoreApplication::processEvents();
            if (comeca) {
                // A second marca(true) starts afresh, dropping what was recorded so far.
                sql.clear();
                medindo = true;
                inicio = Relogio::now();
            } else {
                fim = Relogio::now();
                medindo = false;
            }
        };
        acao(marca);
        // The observer refers to locals of this call, so it is removed before they go, and before
        // the plans and the replay run statements of their own.
        korva::db::engine::observeStatements(c_, {});
        // Any full pass over a large table is a plan to mend.
        static const std::regex apelido(R"re("KORVA_[A-Z]+\$([A-Z_]+)"(?:\s+(?:AS\s+)?([A-Za-z_][A-Za-z0-9_]*))?)re");
        for (const std::string& s : sql) {
            // The plan names a table by its alias where the statement gives one.
            std::map<std::string, std::string> tabela;
            // For a table written "KORVA_PEC$LOTE_ABATE" L, both LOTE_ABATE and L lead to
            // LOTE_ABATE. With no alias, the next word, such as WHERE, is matched as one; that
            // only adds an entry that no plan step looks up.
            for (auto it = std::sregex_iterator(s.begin(), s.end(), apelido); it != std::sregex_iterator(); ++it) {
                const std::string t = (*it)[1];
                tabela["KORVA_" + t] = t;
                tabela[t] = t;
                if ((*it)[2].matched) tabela[(*it)[2]] = t;
            }
            for (const std::string& passo : korva::db::engine::queryPlan(c_, s)) {
                // In SQLite's plans SCAN goes through a whole table or index, while SEARCH narrows
                // it by a key. Scans of a covering index are left out, since they do not touch the
                // table's rows.
                if (passo.rfind("SCAN ", 0) != 0 || passo.find("COVERING INDEX") != std::string::npos) continue;
                // Takes the word after "SCAN ": "SCAN L USING INDEX X" gives L. When nothing
                // follows the name, it runs to the end of the step.
                std::string quem = passo.substr(
                    5, passo.find(' ', 5) == std::string::npos ? std::string::npos : passo.find(' ', 5) - 5);
                // A table named without an alias still has its schema here: KORVA_PEC$LOTE_ABATE
                // becomes LOTE_ABATE, the form used in grandes_.
                if (const auto d = quem.find('$'); d != std::string::npos) quem = quem.substr(d + 1);
                const auto t = tabela.find(quem);
                // A name the statement does not explain, such as that of a subquery, stays as it
                // is and normally drops out at the test for large tables.
                const std::string nome = t == tabela.end() ? quem : t->second;
                if (grandes_.count(nome)) m.varreduras.insert(nome + ": " + passo + "  <=  " + s.substr(0, 200));
            }
        }
        if (std::getenv("KORVA_BENCH_LENTOS")) {
            // The statements that weigh most in the floor, for finding what to mend.
            std::map<std::string, std::pair<double, int>> custo;
            std::map<std::string, std::string> inteiro;
            for (const std::string& s : sql) {
                const auto t0 = Relogio::now();
                // Replayed one at a time, to give each statement its own cost. Statements with the
                // same first 300 characters are added together, and inteiro keeps the full text of
                // the last one.
                korva::db::engine::replay(c_, {s});
                inteiro[s.substr(0, 300)] = s;
                auto& [t, n] = custo[s.substr(0, 300)];
                t += ms(Relogio::now() - t0);
                ++n;
            }
            std::vector<std::pair<double, std::string>> ordem;
            for (const auto& [texto, tn] : custo) ordem.push_back({tn.first, std::to_string(tn.second) + "x " + texto});
            // Sorting through reverse iterators puts the most expensive first.
            std::sort(ordem.rbegin(), ordem.rend());
            for (std::size_t i = 0; i < ordem.size() && i < 5; ++i)
                std::printf("lento em %s: %.1f ms %s\n", m.nome.c_str(), ordem[i].first, ordem[i].second.c_str());
            if (!ordem.empty()) {
                // Removes the count put in front, "12x SELECT ..." giving "SELECT ...", to get
                // back the key of inteiro. The count has no space in it, so the first space is
                // always the separator.
                const std::string chave = ordem[0].second.substr(ordem[0].second.find(' ') + 1);
                for (const std::string& passo : korva::db::engine::queryPlan(c_, inteiro[chave]))
                    std::printf("  plano: %s\n", passo.c_str());
                if (std::getenv("KORVA_BENCH_SQL")) std::printf("  sql: %s\n", inteiro[chave].c_str());
            }
        }
        const auto p0 = Relogio::now();
        // Replays every recorded statement in the order it ran, repeats included, so a window that
        // asks the same thing twice has both in its floor.
        m.linhas = korva::db::engine::replay(c_, sql);
        m.piso.push_back(ms(Relogio::now() - p0));
        m.janela.push_back(ms(fim - inicio));
        m.comandos = sql.size();
    }

private:
    Connection& c_;
    std::set<std::string> grandes_;
};

// On Linux ru_maxrss is in KiB and is the highest value since the process began; it never goes
// down.
long picoMemoriaKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set before any window is built, because a QLocale object made earlier keeps the old default.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (argc < 2) {
        std::fprintf(stderr, "uso: %s ARQUIVO [RODADAS]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    // Text that is not a number reads as 0 and is raised to one round.
    const int rodadas = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const char* senha = std::getenv("KORVA_DEMO_PASSWORD");
    if (!senha || !*senha) {
        std::fprintf(stderr, "defina KORVA_DEMO_PASSWORD (a senha dos usuários da base)\n");
        return 2;
    }
    // An existing file is used as it is, so repeated runs measure the same data.
    if (!QFileInfo::exists(QString::fromStdString(path))) {
        std::printf("criando a base grande em %s...\n", path.c_str());
        korva::hostdb::criaBaseGrande(path, senha);
    }

    auto conexao = korva::hostdb::login(path, "ANA", senha, 1);
    Connection& c = *conexao;
    Connection::registerName("Data_Base", &c);
    korva::ui::ScriptedUi ui;
    ui.clock = QDateTime::currentDateTime();
    ui.answer(korva::ui::Button::No);
    korva::modulo::InicializaUnidades();
    korva::frame::CarregaModulo();
    // KORVA_BENCH_GRANDE lowers the threshold for a smaller database, where the same tables hold
    // fewer rows. With 0, any table that has a row counts as large.
    Banco banco(c, std::getenv("KORVA_BENCH_GRANDE") ? std::atoll(std::getenv("KORVA_BENCH_GRANDE")) : 10000);

    // Takes the order with the most lots, at least 40, and the lowest ID on a tie, so the choice
    // is the same in every round and run.
    const long long ordemGrande =
        c.queryValue(
             "SELECT L.ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.LOTE_ABATE L GROUP BY L.ID_ORDEM_COMPRA_GADO "
             "HAVING COUNT(*) >= 40 ORDER BY COUNT(*) DESC, 1")
            .toInt();
    const double loteMaior =
        c.queryValue("SELECT MAX(ID_LOTE_ABATE) FROM KORVA_PEC.LOTE_ABATE WHERE ID_ORDEM_COMPRA_GADO = :O",
                     {{"O", ordemGrande}})
            .toDouble();

    Medida registro{"registro: semana (calendário e grade)"}, filtro{"registro: filtro de um mês"},
        detalhe{"detalhe: ordem de 40 lotes, todas as abas"}, titulos{"títulos: registro filtrado a um mês"},
        editor{"títulos: editor aberto"}, romaneio{"romaneio do lote"};
    // Outlives the single measures: registro builds it, then detalhe and filtro work in it, so
    // registro has to come first in each round.
    std::unique_ptr<korva::purchase::TF_OrdemCompra> janela;

    for (int r = 0; r < rodadas; ++r) {
        banco.mede(registro, [&](const auto& marca) {
            // The previous round's window is destroyed before the clock starts, so closing it is
            // not charged to opening the new one.
            janela.reset();
            marca(true);
            janela = std::make_unique<korva::purchase::TF_OrdemCompra>();
            janela->show();
            marca(false);
        });
        banco.mede(detalhe, [&](const auto& marca) {
            // Puts the register on the large order, the record B_Altera then opens. It runs before
            // filtro, which changes the rows the register holds. Without the order the run stops,
            // as any other would give a figure for a different amount of work.
            if (!janela->MainTable->Locate("Número Ordem Compra", {korva::db::Value(ordemGrande)})) {
                std::fprintf(stderr, "a ordem grande %lld não está na semana do registro\n", ordemGrande);
                std::exit(1);
            }
            marca(true);
            korva::modulo::teste::NaJanela<korva::purchase::TF_OrdemCompraDetalhe>(
                [&] { janela->findChild<QToolButton*>("B_Altera")->click(); },
                [&](korva::purchase::TF_OrdemCompraDetalhe* d) {
                    // Makes each visible, enabled tab current and handles its events, so that work
                    // a page puts off until it is shown is timed as well.
                    for (auto* abas : d->findChildren<QTabWidget*>())
                        for (int i = 0; i < abas->count(); ++i)
                            if (abas->isTabVisible(i) && abas->isTabEnabled(i)) {
                                abas->setCurrentIndex(i);
                                QCoreApplication::processEvents();
                            }
                    // Stops the clock before closing, which is not part of getting the window
                    // ready.
                    marca(false);
                    d->close();
                });
        });
        banco.mede(filtro, [&](const auto& marca) {
            janela->B_Pesquisa_Principal->click();
            auto* p = janela->findChild<korva::purchase::TF_OrdemCompraPesquisa*>();
            // click() rather than setChecked(), so that handlers of the clicked signal run as they
            // would for a user.
            if (!p->CheckBox7->isChecked()) p->CheckBox7->click();
            const QDate hoje = QDate::currentDate();
            p->edtDataInicial->setDate(hoje.addDays(-30));
            p->edtDataFinal->setDate(hoje);
            // The dates are already filled in; only the search itself is timed.
            marca(true);
            p->SpeedButton1->click();
            marca(false);
            p->close();
        });
        {
            // The list serves the next two measures: editor opens the record that titulos left
            // current. The block destroys it before the romaneio is timed.
            korva::payables::TF_Titulo_Pagar lista;
            banco.mede(titulos, [&](const auto& marca) {
                lista.show();
                QCoreApplication::processEvents();
                const QDate hoje = QDate::currentDate();
                lista.ComboBox1->setCurrentText(QStringLiteral("Data_Vencimento"));
                lista.ComboBox2->setCurrentText(QStringLiteral(">="));
                // The filter has no upper end: it takes due dates from 30 days ago onwards, future
                // ones included.
                lista.Word_Search->setText(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
                marca(true);
                lista.B_Pesquisa->click();
                marca(false);
            });
            banco.mede(editor, [&](const auto& marca) {
                marca(true);
                korva::modulo::teste::NaJanela<korva::payables::TF_Titulo_Pagar_Detalhe>(
                    [&] { lista.B_Altera->click(); },
                    [&](korva::payables::TF_Titulo_Pagar_Detalhe* d) {
                        // Timed up to the moment the editor is handed over and its pending events
                        // are done.
                        marca(false);
                        d->close();
                    });
            });
        }
        banco.mede(romaneio, [&](const auto& marca) {
            korva::textprinter::TextPrinter rd;
            korva::printing::ContextoImpressao contexto;
            contexto.RDprint1 = &rd;
            contexto.IdLoteAbate = loteMaior;
            contexto.CodigoEmpresa = 1;
            korva::printing::RelatoriosJanela proprio;
            // The printer and the context are set up before the clock starts; only making the list
            // and opening its preview count.
            marca(true);
            // The list opens in the preview: ready when the preview shows.
            korva::modulo::teste::NaJanela<QDialog>([&] { korva::printing::ImprimeRomaneioLote(contexto, proprio); },
                                                    [&](QDialog*) { marca(false); });
        });
        // Emptied each round, so that what it gathers does not grow with the rounds and add to the
        // memory peak.
        ui.calls.clear();
    }
    janela.reset();

    std::printf("%-44s %10s %10s %7s %9s %8s\n", "janela", "ms", "piso ms", "razão", "linhas", "comandos");
    for (const Medida* m : {&registro, &filtro, &detalhe, &titulos, &editor, &romaneio}) {
        // The ratio is between the two medians, not a median of each round's ratio: 120 ms over a
        // floor of 80 ms prints 1.50. A floor of zero prints 0.
        const double j = mediana(m->janela), p = mediana(m->piso);
        std::printf("%-44s %10.1f %10.1f %7.2f %9lld %8zu\n", m->nome.c_str(), j, p, p > 0 ? j / p : 0.0,
                    static_cast<long long>(m->linhas), m->comandos);
    }
    // Covers the whole process, including the making of the database when the file was missing.
    std::printf("pico de memória: %ld MB\n", picoMemoriaKb() / 1024);
    for (const Medida* m : {&registro, &filtro, &detalhe, &titulos, &editor, &romaneio})
        for (const std::string& v : m->varreduras) std::printf("varredura em %s: %s\n", m->nome.c_str(), v.c_str());
    return 0;
}
