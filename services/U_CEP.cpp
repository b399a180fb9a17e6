/*
 * Looks up postal codes through the web service, either one code directly or by address in a
 * search dialog, and mirrors what it finds in the finance tables. Consulta is the centre: it fills
 * Dados from the service and then has SincronizaTabelas write the city and the code. Pesquisa
 * shows the dialog, whose grid is filled by btnLocalizarClick, and hands the chosen code to
 * Consulta, so both ways end in the same Dados and return codes.
 */
#include "services/U_CEP.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Connection.h"
#include "frame/Guarda.h"
#include "services/Configuracao.h"
#include "services/WS_CEP.h"
#include "shared/RotinasBanco.h"

namespace korva::services {

// Takes a code without a hyphen: the first five characters, "-", then the rest. Under five
// characters it comes back unchanged.
QString ComHifenCep(const QString& cep) { return cep.size() >= 5 ? cep.left(5) + '-' + cep.mid(5) : cep; }

namespace {

QLineEdit* filtro(QWidget* dono, const char* nome) {
    auto* e = new QLineEdit(dono);
    e->setObjectName(nome);
    // Typed in capitals, as the service stores them.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        // setText sends the cursor to the end, so the position is saved and put back; otherwise
        // typing in the middle of the text would jump. setText does not emit textEdited, so the
        // handler does not call itself.
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
    return e;
}

QToolButton* botao(QWidget* dono, const char* nome, const QString& texto) {
    auto* b = new QToolButton(dono);
    b->setObjectName(nome);
    b->setText(texto);
    return b;
}

}  // namespace

TF_CEP::TF_CEP(QWidget* parent) : QDialog(parent) {
    setObjectName("F_CEP");
    setWindowTitle(QStringLiteral("Pesquisa CEP"));
    auto* layout = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout;
    btnOK = botao(this, "btnOK", QStringLiteral("&OK"));
    btnCancela = botao(this, "btnCancela", QStringLiteral("&Cancela"));
    btnLocalizar = botao(this, "btnLocalizar", QStringLiteral("&Localizar"));
    for (QToolButton* b : {btnOK, btnCancela, btnLocalizar}) barra->addWidget(b);
    barra->addStretch();
    layout->addLayout(barra);

    auto* filtros = new QFormLayout;
    edtEnd = filtro(this, "edtEnd");
    edtBairro = filtro(this, "edtBairro");
    edtMunic = filtro(this, "edtMunic");
    edtUf = filtro(this, "edtUf");
    edtUf->setMaxLength(2);
    spnLimite = new QSpinBox(this);
    spnLimite->setObjectName("spnLimite");
    spnLimite->setRange(1, 9999);
    spnLimite->setValue(30);
    filtros->addRow(QStringLiteral("Endereço"), edtEnd);
    filtros->addRow(QStringLiteral("Bairro"), edtBairro);
    filtros->addRow(QStringLiteral("Município"), edtMunic);
    filtros->addRow(QStringLiteral("UF"), edtUf);
    filtros->addRow(QStringLiteral("Limitar ao máximo"), spnLimite);
    layout->addLayout(filtros);

    // The column order is relied on elsewhere: btnLocalizarClick builds its rows in it and
    // Pesquisa reads the code from column 0.
    CDS = new QStandardItemModel(0, 5, this);
    CDS->setHorizontalHeaderLabels({QStringLiteral("CEP"), QStringLiteral("Endereco"), QStringLiteral("Bairro"),
                                    QStringLiteral("Municipio"), QStringLiteral("UF")});
    grdCep = new QTableView(this);
    grdCep->setObjectName("grdCep");
    grdCep->setModel(CDS);
    grdCep->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdCep->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdCep->setSelectionMode(QAbstractItemView::SingleSelection);
    grdCep->horizontalHeader()->setStretchLastSection(true);
    grdCep->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(grdCep, 1);

    auto* localizar = new QAction(QStringLiteral("&Localizar"), this);
    // F3 works anywhere in the window, while Return and Escape below are tied to the grid having
    // the focus, so Return in a filter field does not accept the dialog through this action.
    localizar->setShortcut(Qt::Key_F3);
    localizar->setShortcutContext(Qt::WindowShortcut);
    addAction(localizar);
    grdCep->addAction(localizar);
    auto* ok = new QAction(QStringLiteral("OK"), grdCep);
    ok->setShortcut(Qt::Key_Return);
    ok->setShortcutContext(Qt::WidgetShortcut);
    grdCep->addAction(ok);
    auto* cancela = new QAction(QStringLiteral("Cancela"), grdCep);
    cancela->setShortcut(Qt::Key_Escape);
    cancela->setShortcutContext(Qt::WidgetShortcut);
    grdCep->addAction(cancela);

    connect(btnLocalizar, &QToolButton::clicked, this, [this] { frame::Protege([this] { btnLocalizarClick(); }); });
    connect(localizar, &QAction::triggered, this, [this] { frame::Protege([this] { btnLocalizarClick(); }); });
    connect(btnOK, &QToolButton::clicked, this, &QDialog::accept);
    connect(ok, &QAction::triggered, this, &QDialog::accept);
    connect(grdCep, &QTableView::doubleClicked, this, &QDialog::accept);
    connect(btnCancela, &QToolButton::clicked, this, &QDialog::reject);
    connect(cancela, &QAction::triggered, this, &QDialog::reject);
    resize(640, 420);
}

// Resets every field, so nothing of an earlier code is left when a look-up finds nothing.
void TF_CEP::Inicializa() { Dados = TDadosCEP{}; }

int TF_CEP::Consulta(const QString& pCEP) {
    QString cep = pCEP;
    // Only the exact form "78000-000" loses its hyphen and becomes "78000000"; other text goes to
    // the service as given.
    if (cep.size() == 9 && cep.at(5) == '-') cep.remove(5, 1);
    Inicializa();
    try {
        const ConfiguracaoCep& cfg = configuracaoCep();
        const CepStructArray r = CriaClienteCep().ConsultaCep(cfg.hashAut, cep, cfg.info);
        // Dados is already blank at this point, so -1 comes with empty fields.
        if (r.empty()) return -1;
        const CepStruct& c = r.front();
        Dados.CodigoMunicipio = c.cod_munic;
        Dados.CEP = ComHifenCep(c.cep);
        Dados.Endereco = c.endereco;
        Dados.UF = c.uf;
        Dados.Municipio = c.nome_munic;
        Dados.Bairro = c.bairro;
        // Runs after Dados is filled, so a database failure here returns 9 with the address fields
        // already set.
        SincronizaTabelas();
        return 0;
    } catch (const std::exception&) {
        return 9;
    }
}

// Works from Dados, which must be filled first. It finds or creates the city, stores its key in
// Dados.IDCidade, then adds the postal code if it is new.
void TF_CEP::SincronizaTabelas() {
    db::Connection& c = frame::ConexaoDataBase();
    // Rows made before the city key column existed are found by their code.
    const db::Value cidade = c.queryValue(
        "select nvl(id_cidade, codigo_cidade) from korva_fin.cidade where uf = :uf and descricao = :descricao",
        {{"uf", Dados.UF}, {"descricao", Dados.Municipio}});
    if (!cidade.isNull()) {
        Dados.IDCidade = cidade.toInt();
    } else {
        // One sequence number fills id_cidade, codigo and codigo_cidade alike.
        Dados.IDCidade = static_cast<qint64>(frame::ProximoSequencial(QStringLiteral("KORVA_FIN.SQ_CIDADE")));
        // A city code that is empty or not a number is stored as null rather than as 0.
        bool ok = false;
        const qlonglong ibge = Dados.CodigoMunicipio.toLongLong(&ok);
        c.execute(
            "insert into korva_fin.cidade (id_cidade, codigo, codigo_cidade, descricao, uf, codigo_municipio_ibge)\n"
            "values (:id, :id, :id, :descricao, :uf, :ibge)",
            {{"id", Dados.IDCidade},
             {"descricao", Dados.Municipio},
             {"uf", Dados.UF},
             {"ibge", ok ? db::Value(ibge) : db::Value()}});
    }
    // Compared and stored with the hyphen, as Consulta left it in Dados. A code already in the
    // table is left as it is, even if the service now gives another street.
    if (c.queryValue("select 1 from korva_fin.cep where cep = :cep", {{"cep", Dados.CEP}}).isNull())
        c.execute(
            "insert into korva_fin.cep (cep, logradouro, codigo_cidade, bairro) values (:cep, :rua, :cidade, :bairro)",
            {{"cep", Dados.CEP}, {"rua", Dados.Endereco}, {"cidade", Dados.IDCidade}, {"bairro", Dados.Bairro}});
}

// Exceptions are left to frame::Protege around both callers. The query comes before the grid is
// emptied, so a failed search keeps the previous rows.
void TF_CEP::btnLocalizarClick() {
    const ConfiguracaoCep& cfg = configuracaoCep();
    const CepStructArray r = CriaClienteCep().ConsultaEndereco(
        cfg.hashAut, edtEnd->text(), edtBairro->text(), edtMunic->text(), edtUf->text(), spnLimite->value(), cfg.info);
    CDS->removeRows(0, CDS->rowCount());
    for (const CepStruct& c : r) {
        QList<QStandardItem*> linha;
        for (const QString& t : {ComHifenCep(c.cep), c.endereco, c.bairro, c.nome_munic, c.uf})
            linha << new QStandardItem(t);
        CDS->appendRow(linha);
    }
    // Selecting the first row also makes it current, so OK straight after a search takes that row.
    if (CDS->rowCount() > 0) grdCep->selectRow(0);
    grdCep->setFocus();
}

// Returns -2, with Dados untouched, when the dialog is cancelled or no row is current; otherwise
// it asks the service again for the row's code and returns what Consulta gives.
int TF_CEP::Pesquisa() {
    if (exec() != QDialog::Accepted) return -2;
    const QModelIndex atual = grdCep->currentIndex();
    if (!atual.isValid()) return -2;
    return Consulta(CDS->item(atual.row(), 0)->text());
}

}  // namespace korva::services
