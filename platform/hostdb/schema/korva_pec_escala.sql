-- The slaughter schedule of a day: lots in their slaughter order per line,
-- the pens that hold them, the forecast closing's parameter and the entity
-- types the register's search dialog checks codes against.

-- DATA: the day of the lot in the schedule; SITUACAO: 'A' or null active,
-- 'C' cancelled for invoicing.
CREATE TABLE KORVA_PEC.LOTE_ABATE (
  ID_LOTE_ABATE NUMBER(10) NOT NULL PRIMARY KEY,
  DATA DATE,
  SITUACAO VARCHAR2(1),
  RASTREADO NUMBER(1) DEFAULT 0
);
CREATE SEQUENCE KORVA_PEC.SQ_LOTE_ABATE START WITH 5000;

CREATE TABLE KORVA_PEC.CURRAL (
  ID_CURRAL NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO VARCHAR2(10) NOT NULL,
  OBSERVACAO VARCHAR2(70)
);

CREATE TABLE KORVA_PEC.LOTE_ABATE_CURRAL (
  ID_LOTE_ABATE_CURRAL NUMBER(10) NOT NULL PRIMARY KEY,
  ID_LOTE_ABATE NUMBER(10) NOT NULL,
  ID_CURRAL NUMBER(10)
);

-- 1: the lots of a day may change order only until its first carcass is weighed.
CREATE TABLE KORVA_PEC.PARAMETROS (
  CODIGO_EMPRESA NUMBER(6) NOT NULL PRIMARY KEY,
  FECHAMENTO_ESCALA_ABATE NUMBER(1) DEFAULT 0
);

-- Entity types (5 rancher, 6 adviser) and the types each entity holds.
CREATE TABLE KORVA_VEN.TIPO_ENTIDADE (
  ID_TIPO_ENTIDADE NUMBER(10) NOT NULL PRIMARY KEY,
  CODIGO_TIPO_ENTIDADE NUMBER(6) NOT NULL,
  DESCRICAO VARCHAR2(60)
);

CREATE TABLE KORVA_VEN.RELACIONAMENTO_ENTIDADE (
  ID_ENTIDADE NUMBER(10) NOT NULL,
  ID_TIPO_ENTIDADE NUMBER(10) NOT NULL,
  PRIMARY KEY (ID_ENTIDADE, ID_TIPO_ENTIDADE)
);

-- Days whose schedule an outside system has taken over (exists only where that system is installed).
CREATE TABLE ZEDI.HISTORICO_EXPORTACAO_ESCALA (
  DATA_ABATE DATE NOT NULL,
  CODIGO_EMPRESA NUMBER(6) NOT NULL
);
