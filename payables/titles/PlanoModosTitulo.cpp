/*
 * Turns a title's situation into a plan of control states: PlanoDoTitulo starts from an empty plan
 * and runs a fixed list of rules over it, in order. A rule sets enabled, read-only or visible
 * values by control name, and a later rule overwrites what an earlier one set for the same
 * property, so the order of the list decides the outcome. Two rules also read what earlier ones
 * left in the plan: one takes alteraDistribuicao, the other asks habilitado about DBEdit4. No
 * window is touched here.
 */
#include "titles/PlanoModosTitulo.h"

#include <functional>
#include <vector>

namespace korva::payables {

namespace {

using Estado = SituacaoTitulo::Estado;
using Regra = std::function<void(const SituacaoTitulo&, PlanoModos&)>;

// The title's own fields and their search buttons (the memos apart).
const char* const kCamposTitulo[] = {
    "DBEdit1",     "DBEdit2",     "b_Fornecedor", "DBEdit13",      "B_Local",     "DBEdit15",       "B_Especie",
    "DBEdit18",    "B_Contrato",  "DBEdit20",     "b_Empresa",     "DBEdit4",     "b_indice",       "DBEdit7",
    "DBEdit8",     "dbMultaPerc", "DBEdit9",      "dbMoraPerc",    "DBEdit12",    "DBEdit14",       "DBEdit16",
    "DBEdit10",    "b_Banco",     "DBEdit11",     "dbdtDocumento", "b_Matricula", "DBDateEdit1",    "DBDateEdit2",
    "DBDateEdit3", "DBDateEdit4", "edtDesconto",  "DBComboBox1",   "RG_Origem",   "dbEdtTaxaBoleto"};

bool ehAV(const SituacaoTitulo& s) { return s.situacaoAprovacao == "A" || s.situacaoAprovacao == "V"; }
bool editandoOuInserindo(const SituacaoTitulo& s) { return s.estado != Estado::Visualizando; }

// The company follows the replication setting.
void empresaPorReplicacao(const SituacaoTitulo& s, PlanoModos& p) {
    // Both properties are written because the plan keeps them apart and an earlier rule may have
    // set either one. With replication on, DBEdit20 ends disabled and read-only; with it off,
    // enabled and writable.
    p.habilita({"DBEdit20", "b_Empresa"}, !s.replicacao);
    p.somenteLeitura({"DBEdit20"}, s.replicacao);
}

// Only item 3 ("Outras Despesas") among the first seven.
void soOutrasDespesas(PlanoModos& p) {
    // The indexes follow the code order in IndiceOrigem, so 3 is D. The loop stops at 6, which
    // leaves item 7 (L) as it was.
    for (int i = 0; i <= 6; ++i) p.itensOrigem[static_cast<std::size_t>(i)] = i == 3;
}

// Built once, on the first call; the rules keep no state of their own. Moving a rule changes
// results: for a payroll title in editing mode DBEdit8 is first enabled, then disabled by the
// later payroll rule, and in the reverse order it would stay enabled.
const std::vector<Regra>& regras() {
    static const std::vector<Regra> r{
        // Enabling by state.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            if (s.estado == Estado::Inserindo) {
                p.habilita({"RG_Origem", "DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2",
                            "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit2", "b_Fornecedor"},
                           true);
                // A new title leaves here, before the approval checks, so alteraDistribuicao keeps
                // its false default.
                return;
            }
            if (!s.aprovacaoPagamento) return;
            if (!ehAV(s)) {
                p.habilita(
                    {"RG_Origem", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit4",
                     "b_indice", "DBEdit7", "DBEdit2", "b_Fornecedor", "edtDesconto", "DBComboBox1", "DBDateEdit4"},
                    true);
                empresaPorReplicacao(s, p);
            } else if (s.origem != "P") {
                // This lock is not the last word. In editing mode the AtivaDesativaControle rule
                // below enables DBEdit13, B_Local, DBEdit4 and b_indice again, while DBEdit15 and
                // DBEdit7 stay disabled.
                p.habilita({"DBEdit13", "B_Local", "RG_Origem", "DBEdit15", "B_Especie", "DBDateEdit1", "DBDateEdit2",
                            "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit2", "b_Fornecedor", "edtDesconto",
                            "DBComboBox1", "DBDateEdit4"},
                           false);
                p.habilita({"DBEdit1"}, true);
                p.somenteLeitura({"DBMemo1", "DBMemo2"}, false);
                empresaPorReplicacao(s, p);
            } else {
                p.habilita({"RG_Origem", "DBEdit15", "B_Especie", "DBEdit1", "DBDateEdit2", "DBDateEdit3", "DBEdit4",
                            "b_indice", "DBEdit7"},
                           true);
                empresaPorReplicacao(s, p);
            }
            // Without a row for the user (nullopt) the plan keeps its defaults. With one, the
            // value is also stored in alteraDistribuicao, because the read-only branch of the next
            // control rule sets the same three buttons again and needs it.
            if (ehAV(s) && s.alterarDistribuicao) {
                p.habilita({"b_adiciona", "b_modifica", "b_exclui"}, *s.alterarDistribuicao);
                p.alteraDistribuicao = *s.alterarDistribuicao;
            }
        },
        // A title from the legacy system may change its origin.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            // Affects the enabled value alone; the next rule can still make RG_Origem read-only
            // when the editor is not in editing mode.
            if (s.integracaoLegado) p.habilita({"RG_Origem"}, true);
        },
        // AtivaDesativaControle.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            if (s.ativaOuDesativa) {
                empresaPorReplicacao(s, p);
                p.habilita({"DBEdit13",         "B_Local",    "B_Novo",      "Novo1",
                            "b_parcela",        "b_adiciona", "b_modifica",  "b_exclui",
                            "Adiciona1",        "Modifica1",  "Exclui1",     "DBEdit4",
                            "b_indice",         "DBEdit8",    "dbMultaPerc", "DBEdit9",
                            "dbMoraPerc",       "DBEdit12",   "DBEdit16",    "DBEdit10",
                            "b_Banco",          "DBEdit11",   "DBEdit14",    "b_add_ocorrencia",
                            "b_del_ocorrencia", "DBEdit1",    "b_Matricula", "dbEdtTaxaBoleto",
                            "cxGridAnexos"},
                           true);
                p.mostra({"B_Novo"}, true);
                p.somenteLeitura({"RG_Origem", "DBMemo1", "DBMemo2"}, false);
                return;
            }
            p.habilita({"DBEdit13", "B_Local",  "Novo1",   "Adiciona1",   "Modifica1", "Exclui1",        "B_Novo",
                        "DBEdit4",  "b_indice", "DBEdit8", "dbMultaPerc", "DBEdit9",   "dbMoraPerc",     "DBEdit12",
                        "DBEdit16", "DBEdit10", "b_Banco", "DBEdit11",    "DBEdit14",  "dbEdtTaxaBoleto"},
                       false);
            p.somenteLeitura({"RG_Origem"}, true);
            // Reads what the first rule left, so it must run after it. An approved title viewed by
            // a user whose ALTERAR_DISTRIBUICAO is true keeps the three buttons enabled here.
            p.habilita({"b_adiciona", "b_modifica", "b_exclui"}, p.alteraDistribuicao);
            // Instalments stay open on a read-only title; the company follows replication.
            p.habilita({"b_parcela"}, true);
            empresaPorReplicacao(s, p);
            const bool altera = s.alteraTituloPagar;
            p.habilita({"DBEdit15", "B_Especie", "DBEdit2", "b_Fornecedor", "DBDateEdit2", "DBDateEdit3", "DBEdit7",
                        "edtDesconto", "DBComboBox1", "DBDateEdit4", "DBEdit1", "b_Matricula"},
                       altera);
            // Disables but does not enable: when alteraTituloPagar is set, DBDateEdit1 keeps
            // whatever the first rule decided.
            if (!altera) p.habilita({"DBDateEdit1"}, false);
            p.somenteLeitura({"DBMemo1"}, !altera);
            p.somenteLeitura({"DBMemo2"}, true);
        },
        // A currency with payments stays.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            // Asks the plan built so far, so it has to follow the rule above, which names DBEdit4
            // in both of its branches.
            if (p.habilitado("DBEdit4") && s.temBaixa) p.habilita({"DBEdit4", "b_indice"}, false);
        },
        // A new title chooses its company (when it may be edited at all).
        [](const SituacaoTitulo& s, PlanoModos& p) {
            // Undoes the replication lock that the editing branch has just applied through
            // empresaPorReplicacao, hence its place after that rule.
            if (s.estado == Estado::Inserindo && s.ativaOuDesativa) {
                p.habilita({"DBEdit20", "b_Empresa"}, true);
                p.somenteLeitura({"DBEdit20"}, false);
            }
        },
        // A place of payment configured for the user is fixed.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            if (s.localCobrancaFixo) p.habilita({"DBEdit13", "B_Local"}, false);
        },
        // Origin items.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            // Item 6 is O itself: it stays available for a title that already has that origin,
            // whose group is then locked, and is withdrawn for other origins. Item 7 (L) cannot be
            // picked while inserting or editing.
            if (s.origem == "O")
                p.habilita({"RG_Origem"}, false);
            else
                p.itensOrigem[6] = false;
            if (editandoOuInserindo(s)) p.itensOrigem[7] = false;
        },
        // Payroll titles are locked.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            if (s.origem != "L") return;
            // The list leaves the memos out, so they are handled separately: DBMemo1 is disabled
            // with the fields, while DBMemo2 becomes writable.
            for (const char* n : kCamposTitulo) p.habilita({n}, false);
            p.habilita({"DBMemo1", "btnFavorecido"}, false);
            p.somenteLeitura({"DBMemo2"}, false);
        },
        // Advances.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            // Assigned in both directions, unlike most item changes here; the rule that follows
            // may still clear it for origins D and P.
            p.itensOrigem[2] = s.adiantamentoFornecedorDetalhe;
            if (s.origem == "A") p.habilita({"RG_Origem", "DBEdit2", "b_Fornecedor", "b_parcela"}, false);
        },
        // desabilita_origem_avulso.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            if (s.registroVisivel && (s.origem == "D" || s.origem == "P")) soOutrasDespesas(p);
        },
        // Editing from the register window on screen.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            // Takes back what the editing branch enabled. For origin P in situation N or V,
            // habilita_origem_previsao further down opens part of this list again, such as DBEdit7
            // and DBEdit15, but not DBEdit4 or the company.
            if (!s.registroVisivel || s.estado != Estado::Editando) return;
            p.habilita({"DBEdit20", "b_Empresa", "DBEdit15", "B_Especie", "DBEdit1", "DBEdit2", "b_Fornecedor",
                        "DBDateEdit2", "DBDateEdit3", "DBEdit4", "b_indice", "DBEdit7", "DBEdit11", "RG_Origem",
                        "edtDesconto", "DBDateEdit4"},
                       false);
        },
        // A title from an entry tax record.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            if (!s.tributacaoEntrada) return;
            // Closes the title's own fields first and then opens the few controls that remain
            // usable. Of the distribution buttons just b_modifica stays enabled, so existing lines
            // can be changed but not added or removed.
            for (const char* n : kCamposTitulo) p.habilita({n}, false);
            p.habilita({"edtFavorecido", "btnFavorecido", "b_adiciona", "b_exclui", "b_parcela", "SpeedButton1"},
                       false);
            p.habilita({"b_modifica", "SpeedButton2", "SpeedButton3", "DBMemo1", "DBMemo2", "b_add_ocorrencia",
                        "b_del_ocorrencia"},
                       true);
            p.somenteLeitura({"DBMemo1", "DBMemo2"}, false);
        },
        // habilita_origem_previsao.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            if (s.estado != Estado::Editando || s.origem != "P") return;
            if (s.situacaoAprovacao != "N" && s.situacaoAprovacao != "V") return;
            p.habilita({"DBDateEdit2", "DBDateEdit3", "DBEdit7", "DBEdit1", "DBEdit15", "B_Especie", "DBMemo1",
                        "DBMemo2", "b_adiciona", "b_modifica", "b_exclui", "RG_Origem"},
                       true);
            p.somenteLeitura({"DBMemo1", "DBMemo2", "RG_Origem"}, false);
            soOutrasDespesas(p);
        },
        // Contract titles start no new title here.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            // Must follow the editing branch, which enables and shows B_Novo.
            if (s.origem != "T") return;
            p.habilita({"B_Novo", "Novo1"}, false);
            p.mostra({"B_Novo", "Novo1"}, false);
        },
        // Goods-receipt titles keep company and supplier.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            // Comes after the new-title rule, so an M title has its company locked even while it
            // is being inserted.
            if (s.origem == "M") p.habilita({"DBEdit20", "b_Empresa", "DBEdit2", "b_Fornecedor"}, false);
        },
        // Origin-dependent visibility of the contract and document controls.
        [](const SituacaoTitulo& s, PlanoModos& p) {
            // Visibility is written as true or false for every title, so a control hidden for one
            // title is shown again for the next one that needs it.
            p.mostra({"Label40", "DBEdit18", "B_Contrato"}, s.origem == "T" && !s.contratoCambio);
            p.mostra({"lblDocumento", "dbdtDocumento", "b_Matricula"}, s.origem == "C");
            p.mostra({"Label32", "TabSheet6"}, s.origem == "M" || s.origem == "T" || s.origem == "A");
        },
    };
    return r;
}

}  // namespace

void PlanoModos::habilita(std::initializer_list<const char*> nomes, bool sim) {
    // The index operator creates the entry on first use and leaves its other two properties unset,
    // which is how a plan can enable a control without deciding its visibility.
    for (const char* n : nomes) controles[QString::fromLatin1(n)].habilitado = sim;
}

void PlanoModos::somenteLeitura(std::initializer_list<const char*> nomes, bool sim) {
    for (const char* n : nomes) controles[QString::fromLatin1(n)].somenteLeitura = sim;
}

void PlanoModos::mostra(std::initializer_list<const char*> nomes, bool sim) {
    for (const char* n : nomes) controles[QString::fromLatin1(n)].visivel = sim;
}

bool PlanoModos::habilitado(const QString& nome) const {
    const auto it = controles.find(nome);
    // A control named just for visibility or read-only still counts as enabled, since its enabled
    // value is unset.
    return it == controles.end() || it->second.habilitado.value_or(true);
}

bool PlanoModos::leitura(const QString& nome) const {
    const auto it = controles.find(nome);
    return it != controles.end() && it->second.somenteLeitura.value_or(false);
}

int IndiceOrigem(const QString& origem) {
    static const QString codigos = QStringLiteral("MTADPCOL");
    // Case matters and the text must be exactly one character: "D" gives 3, while "d", "DP" and an
    // empty origin give -1. The letters must keep the order of itensOrigem.
    return origem.size() == 1 ? static_cast<int>(codigos.indexOf(origem[0])) : -1;
}

PlanoModos PlanoDoTitulo(const SituacaoTitulo& s) {
    PlanoModos p;
    for (const auto& regra : regras()) regra(s, p);
    return p;
}

}  // namespace korva::payables
