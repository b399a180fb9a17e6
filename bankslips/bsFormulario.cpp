/*
 * Holds a slip form as bands of items and turns it into pages, with two geometry helpers for
 * pictures and bars. Bands own their items, while a name index points straight at each item and
 * its band, so lookups and paint-order changes start there. Bands must be added before their
 * items, and pagination reads the bands as they stand when it is called.
 */
#include "bankslips/bsFormulario.h"

#include <algorithm>

#include "bankslips/bsRotinas.h"

namespace korva::bankslips {

// Small pictures are enlarged too: 50 x 25 in a 100 x 100 box becomes 100 x 50, with 25 free above
// and below.
QRectF AreaDaImagem(const QSize& imagem, const QRectF& caixa) {
    QRectF alvo(QPointF(0, 0), QSizeF(imagem).scaled(caixa.size(), Qt::KeepAspectRatio));
    alvo.moveCenter(caixa.center());
    return alvo;
}

QVector<QRectF> RetangulosDasBarras(const QString& barras, const QRectF& caixa) {
    // "0100" across 60 units counts 1+3+1+1 = 6 modules of 10, giving bars at 0 and 40, each 10
    // wide. An empty pattern never enters the loop below and gives no rectangles.
    int modulos = 0;
    for (QChar e : barras) modulos += e == QLatin1Char('1') ? 3 : 1;
    const double modulo = caixa.width() / modulos;  // narrow one module, wide three
    QVector<QRectF> rects;
    rects.reserve(barras.size() / 2 + 1);
    double x = caixa.left();
    for (qsizetype k = 0; k < barras.size(); ++k) {
        const double w = (barras[k] == QLatin1Char('1') ? 3 : 1) * modulo;
        // Even positions are bars, odd ones spaces; a space only moves x on.
        if (k % 2 == 0) rects.append(QRectF(x, caixa.top(), w, caixa.height()));
        x += w;
    }
    return rects;
}

TbsFormularioBoleto::TbsFormularioBoleto(QString nomeClasse) : nomeClasse_(std::move(nomeClasse)) {}

TbsFormularioBoleto::~TbsFormularioBoleto() = default;

TbsBandaFormulario& TbsFormularioBoleto::AdicionarBanda(const QString& nome, double topo, double altura) {
    auto b = std::make_unique<TbsBandaFormulario>();
    b->Nome = nome;
    b->Topo = topo;
    b->Altura = altura;
    bandas_.push_back(std::move(b));
    return *bandas_.back();
}

TbsItemFormulario& TbsFormularioBoleto::Adicionar(TbsBandaFormulario& banda, TbsItemFormulario item) {
    // Checked before the band is touched, so a duplicate name leaves the form unchanged.
    if (indice_.contains(item.Nome))
        throw EbsErro(QStringLiteral("O formulário %1 já tem um componente chamado %2").arg(nomeClasse_, item.Nome));
    banda.Itens.push_back(std::make_unique<TbsItemFormulario>(std::move(item)));
    TbsItemFormulario* i = banda.Itens.back().get();
    // The raw pointers stay valid when the vectors grow or reorder, because bands and items live
    // on the heap. The key is a copy of the name: changing Nome later does not update the index.
    indice_.insert(i->Nome, Local{&banda, i});
    return *i;
}

TbsBandaFormulario& TbsFormularioBoleto::Banda(const QString& nome) {
    for (auto& b : bandas_)
        if (b->Nome == nome) return *b;
    throw EbsErro(QStringLiteral("O formulário %1 não tem a banda %2").arg(nomeClasse_, nome));
}

const TbsBandaFormulario& TbsFormularioBoleto::Banda(const QString& nome) const {
    return const_cast<TbsFormularioBoleto*>(this)->Banda(nome);
}

// The reference points into the hash, so don't keep it across a call to Adicionar, which may move
// the entries.
const TbsFormularioBoleto::Local& TbsFormularioBoleto::local(const QString& nome) const {
    const auto it = indice_.constFind(nome);
    if (it == indice_.cend())
        throw EbsErro(QStringLiteral("O formulário %1 não tem o componente %2").arg(nomeClasse_, nome));
    return *it;
}

TbsItemFormulario& TbsFormularioBoleto::Item(const QString& nome) { return *local(nome).item; }
const TbsItemFormulario& TbsFormularioBoleto::Item(const QString& nome) const { return *local(nome).item; }

TbsItemFormulario* TbsFormularioBoleto::Procurar(const QString& nome) {
    const auto it = indice_.constFind(nome);
    return it == indice_.cend() ? nullptr : it->item;
}

const TbsItemFormulario* TbsFormularioBoleto::Procurar(const QString& nome) const {
    return const_cast<TbsFormularioBoleto*>(this)->Procurar(nome);
}

QString TbsFormularioBoleto::Texto(const QString& nome) const {
    const TbsItemFormulario& i = Item(nome);
    return i.Tipo == TbsTipoItem::Memo ? i.Linhas.join('\n') : i.Texto;
}

const TbsBandaFormulario& TbsFormularioBoleto::BandaDe(const QString& nome) const { return *local(nome).banda; }

namespace {

// Matches by address, not name. Callers step to it + 1, so the item must still be in the band.
std::vector<std::unique_ptr<TbsItemFormulario>>::iterator posicao(TbsBandaFormulario& b,
                                                                  const TbsItemFormulario* item) {
    return std::find_if(b.Itens.begin(), b.Itens.end(), [item](const auto& p) { return p.get() == item; });
}

}  // namespace

void TbsFormularioBoleto::TrazerParaFrente(const QString& nome) {
    const Local& l = local(nome);
    auto it = posicao(*l.banda, l.item);
    // Bringing B forward turns A B C D into A C D B; the others keep their order.
    std::rotate(it, it + 1, l.banda->Itens.end());
}

void TbsFormularioBoleto::EnviarParaTras(const QString& nome) {
    const Local& l = local(nome);
    auto it = posicao(*l.banda, l.item);
    // Sending C back turns A B C D into C A B D.
    std::rotate(l.banda->Itens.begin(), it, it + 1);
}

int TbsFormularioBoleto::Ordem(const QString& nome) const {
    const Local& l = local(nome);
    return static_cast<int>(posicao(*l.banda, l.item) - l.banda->Itens.begin());
}

// The pages point at the form's own bands, so the form must outlive them.
std::vector<TbsPagina> TbsFormularioBoleto::Paginas() const {
    std::vector<TbsPagina> paginas(1);
    const double fundo = kAltura - kMargemInferior;
    double y = kMargemSuperior;
    for (const auto& b : bandas_) {
        if (!b->Habilitada) continue;
        // The limit is 1123 - 19 = 1104: after a 600 band y is 619, so a 485 band just fits and a
        // 500 one moves on. A band taller than a page stays on the empty page instead of leaving a
        // blank one before it.
        if (y + b->Altura > fundo && !paginas.back().empty()) {
            paginas.emplace_back();
            y = kMargemSuperior;
        }
        paginas.back().push_back({b.get(), y});
        y += b->Altura;
    }
    return paginas;
}

}  // namespace korva::bankslips
