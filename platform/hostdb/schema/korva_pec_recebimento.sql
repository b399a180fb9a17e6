-- Receiving orders are order rows of registration type 'R' made when cattle
-- arrived before a purchase order existed; their provenance text.
CREATE TABLE KORVA_PEC.ORDEM_COMPRA_GADO (
  ID_ORDEM_COMPRA_GADO NUMBER(10) NOT NULL PRIMARY KEY,
  PROCEDENCIA VARCHAR2(100),
  TIPO_PROCEDENCIA VARCHAR2(1)
);
