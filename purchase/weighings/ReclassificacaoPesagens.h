#pragma once
// Reclassifying a lot's carcass weighings and closing the lot at the
// slaughter, over query results: the weighings as the grid shows them, the
// look-up lists, the cell checks, the confirmation (one transaction: every
// weighing with the class its weight falls in, the slaughter records, the
// bonus, release and close procedures) and the closing.
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "db/Value.h"

namespace korva::db {
class Connection;
}

namespace korva::purchase::weighings {

struct PesagemReclassificacao {
    qint64 seq = 0;
    qint64 id = 0;
    db::Value especie, tipificacaoA, qualidadeA, tipificacaoB, qualidadeB, classe;
    double pesoA = 0, pesoB = 0, pesoTotal = 0;
    QString descricaoEspecie{};  // key + "-" + description
};

// The lot's weighings and what the closing prefills the dead-animal window with.
struct PesagensDoLote {
    std::vector<PesagemReclassificacao> linhas{};
    qint64 pesadas = 0;
    qint64 quantidadeMortosViagem = 0;
    double pesoMortosViagem = 0;
    qint64 quantidadeMortosSequestro = 0;
    double pesoMortosSequestro = 0;
    qint64 quantidadeMorto = 0;  // dead in the lot's pens
    qint64 codigoEmpresa = 0;    // the order's company
    db::Value dataEncerramento{};
    qint64 ordem = 0;
};
// Weighings lacking a species, a class or half A's typification or quality are left out.
PesagensDoLote AbrePesagensReclassificacao(db::Connection& c, qint64 lote);

// A look-up list: key and DESCRICAO.
using ListaConsulta = std::vector<std::pair<db::Value, QString>>;
struct ListasReclassificacao {
    ListaConsulta especies, tipificacoes, qualidades, classes;
};
ListasReclassificacao AbreListas(db::Connection& c, qint64 codigoEmpresa);

// Whether half B's typification and quality are shown (and written).
bool UsaBandaB(db::Connection& c, qint64 empresaAtual);

enum class ColunaPesagem { Especie, TipificacaoA, QualidadeA, Classe, TipificacaoB, QualidadeB };
// The refusal of an empty cell; half B is checked only while shown.
std::optional<QString> ValidaCelula(ColunaPesagem coluna, const db::Value& valor, bool bandaB);

// The confirmation. Throws (everything rolled back) when a weight has no
// active class of its species and company.
void GravaReclassificacao(db::Connection& c, qint64 lote, qint64 codigoEmpresa,
                          const std::vector<PesagemReclassificacao>& linhas, bool bandaB);

// Closing: asks, refuses a closed lot, asks for the dead animals when the
// company wants them (`informaMortos` shows the window and says whether the
// counts were stored), then closes the weighing and commits. True when closed.
bool EncerraLote(db::Connection& c, qint64 lote, const PesagensDoLote& dados,
                 const std::function<bool()>& informaMortos);

// The company's informar_animais_mortos flag.
bool InformaAnimaisMortos(db::Connection& c, qint64 codigoEmpresa);

}  // namespace korva::purchase::weighings
