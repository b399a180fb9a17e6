-- Tables private to one connection (Oracle's global temporary tables): each
-- connection that needs them creates them, in memory, and no other
-- connection sees their rows. Nothing here reaches the database file.

-- Connection parameters handed from the host to the module.
CREATE TEMP TABLE KORVA.KORVA_SESSION (
  NAME VARCHAR2(100) NOT NULL,
  C_VALUE VARCHAR2(4000),
  N_VALUE NUMBER(10)
);

-- Scratch value lists for IN clauses; private so that two users never mix lists.
CREATE TEMP TABLE KORVA.CLAUSULA_IN (
  CHAVE NUMBER(10) NOT NULL,
  NUMERO NUMBER,
  DATA DATE,
  CARACTER VARCHAR2(4000)
);

-- Inconsistencies of a failed online accounting, shown by the error dialog.
CREATE TEMP TABLE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (
  CODIGO_EMPRESA NUMBER(6),
  DATA DATE,
  CHAVE NUMBER(15),
  ESPECIE VARCHAR2(30),
  DOCUMENTO VARCHAR2(60),
  DESCRICAO_ERRO VARCHAR2(4000),
  USUARIO VARCHAR2(30)
);
