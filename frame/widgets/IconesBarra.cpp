/*
 * Gives tool buttons an icon chosen by their object name. MostraIcones goes through the tool
 * buttons below a window, IconeDoBotao turns each name into a key of a fixed table, and the theme
 * settings are prepared on the first name that the table knows. A name outside the table yields a
 * null icon and changes nothing.
 */
#include "widgets/IconesBarra.h"

#include <QHash>
#include <QStandardPaths>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

namespace korva::widgets {

namespace {

void preparaTema() {
    // The initialiser of a local static runs a single time, so later calls neither append the
    // folders again nor override a theme name set in the meantime.
    static const bool pronto = [] {
        // Without a desktop session Qt looks only in its resources: add the
        // system's icon folders.
        QStringList caminhos = QIcon::themeSearchPaths();
        for (const QString& p : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                          QStandardPaths::LocateDirectory))
            if (!caminhos.contains(p)) caminhos << p;
        QIcon::setThemeSearchPaths(caminhos);
        // Qt keeps the name after the module is unloaded: a heap copy, never a
        // literal living in this library.
        const QString adwaita = QString::fromLatin1("Adwaita");
        // A theme that is already named stays in charge; Adwaita then serves only the icons it
        // lacks.
        if (QIcon::themeName().isEmpty())
            QIcon::setThemeName(adwaita);
        else
            QIcon::setFallbackThemeName(adwaita);
        return true;
    }();
    (void)pronto;
}

// Button names (lower case, without "b_") and their icon names in the
// freedesktop naming.
const QHash<QString, QString>& icones() {
    static const QHash<QString, QString> h{
        {"sair", "application-exit"},
        {"novo", "document-new"},
        {"insere", "document-new"},
        {"adiciona", "list-add"},
        {"altera", "accessories-text-editor"},
        {"exclui", "edit-delete"},
        {"apaga", "edit-delete"},
        {"remove", "list-remove"},
        {"filtro", "edit-find-replace"},
        {"print", "document-print"},
        {"imprime", "document-print"},
        {"visualiza", "document-print-preview"},
        {"localiza", "edit-find"},
        {"pesquisa", "edit-find"},
        {"grava", "document-save"},
        {"confirma", "emblem-default"},
        {"ok", "emblem-default"},
        {"cancela", "process-stop"},
        {"cancel", "process-stop"},
        {"exportar", "document-save-as"},
        {"salvapdf", "document-save-as"},
        {"envia", "mail-send"},
        {"detalhe", "document-open"},
    };
    return h;
}

}  // namespace

QIcon IconeDoBotao(const QString& nomeBotao) {
    QString chave = nomeBotao.toLower();
    // Lower-casing comes first because this prefix test is case-sensitive: "B_Novo" becomes
    // "b_novo", then "novo".
    if (chave.startsWith(QLatin1String("b_"))) chave = chave.mid(2);
    const auto it = icones().constFind(chave);
    if (it == icones().cend()) return {};
    preparaTema();
    return QIcon::fromTheme(*it);
}

void MostraIcones(QWidget* janela) {
    for (QToolButton* b : janela->findChildren<QToolButton*>()) {
        // Keeps icons set elsewhere, and makes a second call pass over the buttons already done.
        if (!b->icon().isNull()) continue;
        const QIcon icone = IconeDoBotao(b->objectName());
        if (icone.isNull()) continue;
        b->setIcon(icone);
        b->setIconSize(QSize(16, 16));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
}

}  // namespace korva::widgets
