#pragma once
// Prefetches for the bar code of a batch: the lines of the title it reads and
// the texts the bank rules read, and a guess at the titles to come. Only the
// bar code (bsCobranca.cpp) includes this; the guess's state is per thread.
#include <cstddef>
#include <cstdint>

#include "bankslips/bsCobranca.h"

namespace korva::bankslips::fast {

// An address that far from p, in integer arithmetic: a guessed address may
// lie outside any object (or start from a null text), where pointer
// arithmetic is undefined; a prefetch of any address is harmless.
[[gnu::always_inline]] inline const void* longe(const void* p, std::ptrdiff_t distancia) {
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(p) + static_cast<std::uintptr_t>(distancia));
}

// The lines of the title the bar code reads: its account's bar-code
// members through ChaveASBACE, kept together at the end of the title (found
// from the title itself, not through the account's pointer, so that no
// fetch waits on another), and the account's pointer the banks read.
// A distance other than 0 fetches the same lines of the title that far on.
[[gnu::always_inline]] inline void AnteciparLinhas(const TbsTitulo& t, std::ptrdiff_t distancia = 0) {
    constexpr int kLinhas = 9;  // the span takes about 490 bytes
    const void* fim = longe(&t.ChaveASBACE + 1, distancia - 1);
    for (int i = 0; i < kLinhas; ++i) __builtin_prefetch(longe(fim, -64 * i));
    __builtin_prefetch(longe(&t.Cedente.ContaBancaria, distancia));
}

[[gnu::always_inline]] inline void anteciparTexto(const QString& q, std::ptrdiff_t distancia) {
    const void* p = q.data_ptr().data();
    __builtin_prefetch(p);
    if (distancia != 0) __builtin_prefetch(longe(p, distancia));
}

// ... then the texts most bank rules read: all their first loads are then
// in flight together instead of one after the other. A distance other than
// 0 also fetches the places that far from the texts (see AnteciparTitulo). Always
// inlined: a function made of prefetches alone counts as pure to the
// compiler, which then drops the call.
[[gnu::always_inline]] inline void AnteciparTextos(const TbsTitulo& t, const TbsContaBancaria& cb,
                                                   std::ptrdiff_t distancia = 0) {
    anteciparTexto(cb.CodigoAgencia, distancia);
    anteciparTexto(cb.NumeroConta, distancia);
    anteciparTexto(cb.DigitoConta, distancia);
    anteciparTexto(cb.PostoAgencia, distancia);
    anteciparTexto(t.Cedente.CodigoCedente, distancia);
    anteciparTexto(t.Cedente.DigitoCodigoCedente, distancia);
    anteciparTexto(t.Cedente.CodigoConvenio, distancia);
    anteciparTexto(t.NossoNumero, distancia);
    anteciparTexto(t.Carteira, distancia);
    anteciparTexto(t.Parcela, distancia);
}

// Titles of a batch usually sit at even steps in memory (allocated in order,
// or in one block for a return read), their texts at the same places after
// each. When this title is one step past the last one, as the last one was
// past the one before, the title two steps on and its texts are fetched by
// address alone (a prefetch never faults); this title's own lines were
// fetched two steps ago. Otherwise this title's lines are fetched. Its texts
// are fetched either way: theirs is a guess where texts vary in length.
[[gnu::always_inline]] inline void AnteciparTitulo(const TbsTitulo& t, const TbsContaBancaria& cb) {
    thread_local std::uintptr_t ultimo = 0;
    thread_local std::ptrdiff_t passo = 0;
    const auto aqui = reinterpret_cast<std::uintptr_t>(&t);
    const auto d = static_cast<std::ptrdiff_t>(aqui - ultimo);
    ultimo = aqui;
    const std::ptrdiff_t frente = d == passo ? 2 * d : 0;
    passo = d;
    AnteciparLinhas(t, frente);
    AnteciparTextos(t, cb, frente);
}

}  // namespace korva::bankslips::fast
