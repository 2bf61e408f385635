/* Accounting-database stand-in: tables.
   The suite's yearly database as the ORB/QZ module sees it. Keys and indexes are in 20_keys.sql,
   sequences, triggers, views and procedures in 30_code.sql; the demo loads its rows between the
   two so that indexes are built once. Money is NUMERIC(15,2); cancellations and annulments are
   stored as negative amounts. Dates that the suite keeps as date and time hold midnight.
   Codes of a fixed width (kinds, flags, the parts of the budget classification) are CHAR(n), as
   the suite declares them; names, court codes and codes of varying length are VARCHAR. */

/* Settings: one row; MEXER is the fiscal year. */
CREATE TABLE CADCLI (
    MEXER       VARCHAR(4) NOT NULL,
    CLNT1       VARCHAR(35),
    ENDERE      VARCHAR(30),
    BAIRRO      VARCHAR(30),
    CIDADE      VARCHAR(30),
    UF          VARCHAR(2),
    CEP         VARCHAR(9),
    CGC         VARCHAR(18) NOT NULL,
    FONE        VARCHAR(20),
    BLOQBANCO   VARCHAR(1) DEFAULT 'N',
    BLOQNOME    VARCHAR(30),
    BLOQMSG     VARCHAR(200)
);

/* The logo printed on reports: one row. */
CREATE TABLE LOGO (
    LOGO        BLOB SUB_TYPE 0
);

/* Entities sharing the database. TIPO and ADM ("D" direct, "I" indirect administration) drive
   the unpaid-commitment classification. */
CREATE TABLE TABEMPRESA (
    EMPRESA     INTEGER NOT NULL,
    NOME        VARCHAR(80) NOT NULL,
    ADM         CHAR(1),
    TIPO        CHAR(1),
    CNPJ        VARCHAR(18)
);

/* ---------------------------------------------------------------- reference tables */

CREATE TABLE TABFUNCAO (
    FUNCAO      CHAR(2)    NOT NULL,
    NOME        VARCHAR(60)
);

CREATE TABLE TABSUBFUNCAO (
    SUBFUNCAO   CHAR(3)    NOT NULL,
    NOME        VARCHAR(60)
);

CREATE TABLE TABPROGRAMA (
    PROGRAMA    VARCHAR(4) NOT NULL,
    NOME        VARCHAR(60)
);

CREATE TABLE TABACAO (
    PROJATIV    VARCHAR(4) NOT NULL,
    ACAO        VARCHAR(4) NOT NULL,
    NOME        VARCHAR(60)
);

/* Economic categories; CATEC is the dotted code (3.1.90.11.00). */
CREATE TABLE TABCATEC (
    CATEGORIA   CHAR(1)    NOT NULL,
    GRUPO       CHAR(1)    NOT NULL,
    MODALIDADE  CHAR(2)    NOT NULL,
    ELEMENTO    CHAR(2)    NOT NULL,
    DESDOBRO    CHAR(2)    NOT NULL,
    NOME        VARCHAR(60) NOT NULL,
    CATEC       VARCHAR(12),
    COD_ORB     VARCHAR(20)
);

/* ---------------------------------------------------------------- court chart */

CREATE TABLE ORBQZ_TIPO (
    CODTIPO     VARCHAR(5) NOT NULL,
    DESC_TIPO   VARCHAR(150),
    TIPO        CHAR(1)    NOT NULL
);

CREATE TABLE ORBQZ_CONPLA (
    CODTIPO       VARCHAR(5) NOT NULL,
    NUM_CONTABIL  VARCHAR(18) NOT NULL,
    DESC_CONTABIL VARCHAR(150)
);

/* ---------------------------------------------------------------- revenue */

/* Revenue budget lines. CODRE is the suite's revenue code written with dots (1112.02.00). */
CREATE TABLE RECDIS (
    FICHA       INTEGER NOT NULL,
    CODRE       VARCHAR(13) NOT NULL,
    LEGIS       VARCHAR(60),
    VINGRUPO    VARCHAR(3) NOT NULL,
    VINCODIGO   VARCHAR(3) NOT NULL,
    DTREC       TIMESTAMP,
    BALCO       VARCHAR(6),
    TIPO        CHAR(2),
    TOTOR       NUMERIC(15,2) DEFAULT 0,
    ALTDO       NUMERIC(15,2) DEFAULT 0,
    TOTLA       NUMERIC(15,2) DEFAULT 0,
    DIFOA       NUMERIC(15,2) DEFAULT 0,
    PERCE       DOUBLE PRECISION DEFAULT 0,
    EXTRA       CHAR(1)    NOT NULL,
    FONGRUPO    VARCHAR(3),
    FONCODIGO   VARCHAR(4),
    FONINDUSO   INTEGER,
    BALCO_ORB   VARCHAR(18),
    EMPRESA     INTEGER,
    CODFOR      INTEGER,
    DT_INSERIR  DATE,
    DT_ALTERAR  DATE,
    EXP_ORB     CHAR(1),
    GRUPO_ORB   VARCHAR(5),
    COD_ORB     VARCHAR(18)
);

/* The revenue budget of a line (the estimate of the budget law). */
CREATE TABLE RECORC (
    FICHA       INTEGER NOT NULL,
    TOTOR       NUMERIC(15,2) DEFAULT 0 NOT NULL,
    EMPRESA     INTEGER
);

/* Re-estimates of a line during the year, signed, dated by their act. */
CREATE TABLE RECALT (
    PKALT       INTEGER NOT NULL,
    FICHA       INTEGER NOT NULL,
    DTLAN       DATE NOT NULL,
    VALOR       NUMERIC(15,2) NOT NULL,
    HISTORICO   VARCHAR(80)
);

/* Revenue entries: VAREC signed (cancellations and deductions negative); DTLAN the posting date,
   DTREC the date the money came in. */
CREATE TABLE RECEIT (
    PKREC       INTEGER NOT NULL,
    FICHA       INTEGER NOT NULL,
    DTLAN       DATE NOT NULL,
    DTREC       DATE,
    VAREC       NUMERIC(15,2) NOT NULL,
    CONTA       INTEGER,
    DOCUM       VARCHAR(20),
    EMPRESA     INTEGER
);

/* The entries of each line summed by month (ANOMES = year * 100 + month), kept by the triggers of
   RECEIT: receita_nivel reads whole months here instead of every entry. */
CREATE TABLE RECMES (
    FICHA       INTEGER NOT NULL,
    ANOMES      INTEGER NOT NULL,
    VALOR       NUMERIC(18,2) DEFAULT 0 NOT NULL
);

/* ---------------------------------------------------------------- expense budget */

/* Expense budget lines. CATEC is the dotted economic code, CFPRO the functional-programme code
   FF.SSS.PPPP.AAAA.BBBB. BALCO beginning "3211" marks the extra-budget lines that carry unpaid
   commitments of earlier years. DT_INSERIR is the day a line opened by additional credit came to be. */
CREATE TABLE DESDIS (
    FICHA       INTEGER NOT NULL,
    PODER       CHAR(2)    NOT NULL,
    ORGAO       CHAR(3)    NOT NULL,
    UNIDADE     CHAR(2)    NOT NULL,
    FUNCAO      CHAR(2),
    SUBFUNCAO   CHAR(3),
    PROGRAMA    VARCHAR(4),
    PROJATIV    VARCHAR(4),
    ACAO        VARCHAR(4),
    CATEGORIA   CHAR(1),
    GRUPO       CHAR(1),
    MODALIDADE  CHAR(2),
    ELEMENTO    CHAR(2),
    DESDOBRO    CHAR(2),
    TIPO        CHAR(2),
    VINGRUPO    VARCHAR(3) NOT NULL,
    VINCODIGO   VARCHAR(3) NOT NULL,
    BALCO       VARCHAR(6),
    INCI        VARCHAR(8),
    DOTAC       NUMERIC(15,2) DEFAULT 0,
    EMAED       NUMERIC(15,2) DEFAULT 0,
    ALTDO       NUMERIC(15,2) DEFAULT 0,
    SATUA       NUMERIC(15,2) DEFAULT 0,
    TIPOORC     CHAR(1),
    CODLO       VARCHAR(9),
    CFPRO       VARCHAR(21),
    CATEC       VARCHAR(12),
    FORIGEM     INTEGER,
    EXTRA       CHAR(1)    NOT NULL,
    ESPECIAL    CHAR(1),
    FONGRUPO    VARCHAR(3),
    FONCODIGO   VARCHAR(4),
    FONINDUSO   INTEGER,
    TOTRESERVA  NUMERIC(15,2) DEFAULT 0,
    SALDO_RESERVA NUMERIC(15,2) DEFAULT 0,
    BALCO_ORB   VARCHAR(18),
    RESTOS      CHAR(1),
    EMPRESA     INTEGER,
    CODFOR      INTEGER,
    CREDITO     VARCHAR(2),
    DT_INSERIR  DATE,
    DT_ALTERAR  DATE,
    EXP_ORB     CHAR(1),
    GRUPO_ORB   VARCHAR(5),
    COD_ORB     VARCHAR(18)
);

/* The appropriation of the budget law, one row per budget line. */
CREATE TABLE DESORC (
    FICHA       INTEGER NOT NULL,
    DOTAC       NUMERIC(15,2) DEFAULT 0 NOT NULL,
    FUNCAO      CHAR(2),
    SUBFUNCAO   CHAR(3),
    MODALIDADE  CHAR(2),
    EMPRESA     INTEGER
);

/* Decrees that open additional credits. */
CREATE TABLE CADDECRETO (
    DECRETO     VARCHAR(12) NOT NULL,
    DTLAN       DATE NOT NULL,
    LEI         VARCHAR(12),
    TIPO        CHAR(1),
    HISTORICO   VARCHAR(80)
);

/* Additional credits (and their reductions, negative) by line and decree. */
CREATE TABLE DESALD (
    PKALD       INTEGER NOT NULL,
    FICHA       INTEGER NOT NULL,
    DECRETO     VARCHAR(12) NOT NULL,
    VALOR       NUMERIC(15,2) NOT NULL,
    TIPO        CHAR(1)
);

/* Monthly financial programming of a budget unit (CODLO), one or more rows per unit. */
CREATE TABLE CRODES (
    PKCRO       INTEGER NOT NULL,
    CODLO       VARCHAR(9) NOT NULL,
    PODER       CHAR(2)    NOT NULL,
    ORGAO       CHAR(3)    NOT NULL,
    VJANEIRO    NUMERIC(15,2) DEFAULT 0,
    VFEVEREIRO  NUMERIC(15,2) DEFAULT 0,
    VMARCO      NUMERIC(15,2) DEFAULT 0,
    VABRIL      NUMERIC(15,2) DEFAULT 0,
    VMAIO       NUMERIC(15,2) DEFAULT 0,
    VJUNHO      NUMERIC(15,2) DEFAULT 0,
    VJULHO      NUMERIC(15,2) DEFAULT 0,
    VAGOSTO     NUMERIC(15,2) DEFAULT 0,
    VSETEMBRO   NUMERIC(15,2) DEFAULT 0,
    VOUTUBRO    NUMERIC(15,2) DEFAULT 0,
    VNOVEMBRO   NUMERIC(15,2) DEFAULT 0,
    VDEZEMBRO   NUMERIC(15,2) DEFAULT 0
);

/* ---------------------------------------------------------------- commitments

   DESPES holds commitments (VADEM > 0) and their annulments (TPEM 'AN', VADEM < 0, PKEMPA naming
   the commitment or the sub-commitment they adjust). DESSUB holds sub-commitments of a commitment
   (PKEMPE), numbered NUMSUB from 1; their keys come from the same sequence as DESPES.PKEMP, so a
   PKEMPA is never ambiguous. Liquidations (DESLIQ) and payments (DESPAG) name the commitment and
   the sub-commitment (NUMSUB 0: the commitment itself); annulled liquidations and reversed
   payments are negative rows. An unpaid commitment of an earlier year lives on in the current
   year as a commitment of an extra-budget "3211" line whose PKEMPR is its key in the earlier
   year, the key under which FRESPA registered it. */

CREATE TABLE DESPES (
    PKEMP       INTEGER NOT NULL,
    NEMPG       INTEGER NOT NULL,
    TPEM        CHAR(2)    NOT NULL,
    PKEMPA      INTEGER,
    EVGRUPO     VARCHAR(3),
    EVCODIGO    VARCHAR(3),
    DATAE       TIMESTAMP NOT NULL,
    HISTO       INTEGER,
    NEMPF       INTEGER,
    DOCUM       VARCHAR(20),
    VENCI       TIMESTAMP,
    PRODU       BLOB SUB_TYPE 0,
    DTPAG       TIMESTAMP,
    SUBEM       SMALLINT,
    IE          SMALLINT,
    TIPO        CHAR(2),
    FICHA       INTEGER,
    DTLIQ       TIMESTAMP,
    FASE        SMALLINT,
    DTJUS       TIMESTAMP,
    VADEM       NUMERIC(15,2) DEFAULT 0,
    LICIT       VARCHAR(40),
    PROC        VARCHAR(12),
    CATEGORIA   CHAR(1),
    GRUPO       CHAR(1),
    MODALIDADE  CHAR(2),
    ELEMENTO    CHAR(2),
    DESDOBRO    CHAR(2),
    CATEC       VARCHAR(12),
    ORDCRE      INTEGER,
    REQUI       VARCHAR(8),
    CODIF       INTEGER NOT NULL,
    DOTAC       NUMERIC(15,2) DEFAULT 0,
    VATON       NUMERIC(15,2) DEFAULT 0,
    EMAED       NUMERIC(15,2) DEFAULT 0,
    SATUA       NUMERIC(15,2) DEFAULT 0,
    VAPAG       NUMERIC(15,2) DEFAULT 0,
    ANULA       NUMERIC(15,2) DEFAULT 0,
    NEMPV       NUMERIC(15,2) DEFAULT 0,
    DESCO       NUMERIC(15,2) DEFAULT 0,
    SALDOSUB    NUMERIC(15,2) DEFAULT 0,
    DTANULA     TIMESTAMP,
    INCORPA     CHAR(1),
    SUBEMPENHADO NUMERIC(15,2) DEFAULT 0,
    VALOR       NUMERIC(15,2) DEFAULT 0,
    NUMLIC      VARCHAR(7),
    VINGRUPO    VARCHAR(3) NOT NULL,
    VINCODIGO   VARCHAR(3) NOT NULL,
    CODLO_ANT   VARCHAR(7),
    CFPRO_ANT   VARCHAR(21),
    CATEC_ANT   VARCHAR(12),
    PKEMPR      INTEGER,
    CONTRATO    VARCHAR(7),
    NUMPED      VARCHAR(8),
    RESERVA     INTEGER,
    INCORPORAFOLHA VARCHAR(1),
    REFFOLHA    VARCHAR(7),
    TRANSFENTIDADE INTEGER,
    CODOBRA     INTEGER,
    NUMLICMOD   VARCHAR(7),
    CONVENIO    INTEGER,
    FRG         VARCHAR(3),
    BALCO_ORB   VARCHAR(20),
    DT_ALTERAR  DATE,
    DT_INSERIR  DATE,
    GRUPO_ORB   VARCHAR(5),
    COD_ORB     VARCHAR(18),
    DIG         VARCHAR(3),
    REFORCO     CHAR(1)
);

CREATE TABLE DESSUB (
    PKEMP       INTEGER NOT NULL,
    PKEMPE      INTEGER NOT NULL,
    NUMSUB      INTEGER NOT NULL,
    VADEM       NUMERIC(15,2) NOT NULL,
    DATAE       DATE NOT NULL,
    HISTORICO   VARCHAR(80)
);

CREATE TABLE DESLIQ (
    PKLIQ       INTEGER NOT NULL,
    PKEMP       INTEGER NOT NULL,
    NUMSUB      INTEGER DEFAULT 0 NOT NULL,
    VALOR       NUMERIC(15,2) NOT NULL,
    DATAE       DATE NOT NULL,
    DOCUM       VARCHAR(20)
);

/* A payment is charged to a budget line of its own (FICHA), normally its commitment's. */
CREATE TABLE DESPAG (
    PKPAG       INTEGER NOT NULL,
    PKEMP       INTEGER NOT NULL,
    NUMSUB      INTEGER DEFAULT 0 NOT NULL,
    FICHA       INTEGER NOT NULL,
    VAPAG       NUMERIC(15,2) NOT NULL,
    DTPAG       DATE NOT NULL,
    CONTA       INTEGER
);

/* Unpaid commitments registered at the end of a year: PROCESSADO (liquidated, unpaid) and
   NPROCESSADO (not liquidated); INSC the kind of registration ("E", "F", "S", "N"); DATAE the
   commitment's date; PKEMP the commitment's key in the year it was registered. */
CREATE TABLE FRESPA (
    PKRESPA     INTEGER NOT NULL,
    PKEMP       INTEGER NOT NULL,
    PROCESSADO  NUMERIC(15,2) DEFAULT 0,
    NPROCESSADO NUMERIC(15,2) DEFAULT 0,
    INSC        VARCHAR(1),
    EXTRA       VARCHAR(1),
    CFPRO_ANT   VARCHAR(21),
    CFPRO       VARCHAR(21),
    DATAE       DATE NOT NULL,
    EMPRESA     INTEGER
);

/* ---------------------------------------------------------------- ledger and cash book */

/* Daily ledger movements by ledger account (balco). */
CREATE TABLE CONDIA (
    PKDIA       INTEGER NOT NULL,
    DATAE       DATE NOT NULL,
    BALCO       VARCHAR(6) NOT NULL,
    CREDI       NUMERIC(15,2) DEFAULT 0,
    DEBIT       NUMERIC(15,2) DEFAULT 0,
    HISTO       VARCHAR(60),
    EMPRESA     INTEGER
);

/* Ledger chart. */
CREATE TABLE CONPLA (
    BALCO       VARCHAR(15) NOT NULL,
    NOME        VARCHAR(80),
    NIVEL       SMALLINT
);

/* Cash and bank accounts, each under a ledger account; TIPO 'FU' marks the accounts of funds. */
CREATE TABLE DESCON (
    CONTA       INTEGER NOT NULL,
    NOME        VARCHAR(60),
    BALCO       VARCHAR(15),
    TIPO        VARCHAR(2),
    BANCO       VARCHAR(3),
    AGENCIA     VARCHAR(6),
    NUMERO      VARCHAR(15),
    EMPRESA     INTEGER
);

/* Cash-book movements by account. */
CREATE TABLE ORDCAI (
    PKCAI       INTEGER NOT NULL,
    CONTA       INTEGER NOT NULL,
    DTLAN       DATE NOT NULL,
    CREDI       NUMERIC(15,2) DEFAULT 0,
    DEBIT       NUMERIC(15,2) DEFAULT 0,
    HISTO       VARCHAR(60)
);
