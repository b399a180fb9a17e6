#pragma once
// A modality row held in a map, for the rule tests.
#include <map>

#include "modalities/RegrasModalidade.h"

namespace korva::payables::teste {

class LinhaMapa : public LinhaModalidade {
public:
    LinhaMapa() = default;
    LinhaMapa(std::initializer_list<std::pair<const QString, korva::db::Value>> v) : v_(v) {}
    korva::db::Value valor(const QString& c) const override {
        auto it = v_.find(c);
        return it == v_.end() ? korva::db::Value() : it->second;
    }
    void define(const QString& c, const korva::db::Value& v) override { v_[c] = v; }

private:
    std::map<QString, korva::db::Value> v_;
};

}  // namespace korva::payables::teste
