/*
 * Answers which language the forms speak by asking one process-wide, replaceable function on each
 * call, and picks the matching UTF-8 text from the three given.
 */
#include "forms/Idioma.h"

namespace korva::frame {

namespace {
FonteIdioma& fonte() {
    static FonteIdioma f;
    return f;
}
}  // namespace

void DefineFonteIdioma(FonteIdioma f) { fonte() = std::move(f); }

int IdiomaAtual() {
    const int i = fonte() ? fonte()() : Portugues;
    // A source that answers 0 or 7 gives Portugues.
    return i == Espanhol || i == Ingles ? i : Portugues;
}

QString Traducao(const TextoTraduzido& t) {
    switch (IdiomaAtual()) {
        case Espanhol:
            return QString::fromUtf8(t.es);
        case Ingles:
            return QString::fromUtf8(t.en);
        default:
            return QString::fromUtf8(t.pt);
    }
}

}  // namespace korva::frame
