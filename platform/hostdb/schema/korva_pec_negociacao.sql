-- The origination table's validity and whether its prices depend on the
-- negotiated payment term, shown on the order's negotiated prices.
CREATE TABLE KORVA_PEC.PRECO_ORIGINACAO (
  ID_PRECO_ORIGINACAO NUMBER(10) NOT NULL PRIMARY KEY,
  VIGENCIA_INICIAL DATE,
  VIGENCIA_FINAL DATE,
  UTILIZA_PRECO_DIAS_PRAZO NUMBER(1) DEFAULT 0
);
