-- A fresh save: one Main row and the eight skills (the tap skill starts at level 1, the others locked at 0).

INSERT INTO Main (FLOOR, BEST_FLOOR, TENSEI, COIN, DIA, TOTAL_DIA, TOTAL_ENEMY, ENEMYHP, ENEMYNO,
                  LOGINCOUNT, LOGINDATE, LASTTIME, PLAYTIME, TUTORIAL, REVIEW, NAME, NCMB_ID,
                  EFFECTATTACK, EFFECTCOIN, EFFECTHEAL, EFFECTDAMAGE, SE, BGM, VOICE, SUB1, SUB2, SUB3)
VALUES (1, 1, 0, '0', 0, 0, 0, '0', -1,
        0, 20000101, '2000/01/01 00:00:00', 0, 0, 0, '', '',
        1, 1, 1, 1, 7, 7, 7, 0, 0, '');

INSERT INTO Skill (NO, LEVEL, COOLTIME) VALUES
  (0, 1, '2000/01/01 00:00:00'),
  (1, 0, '2000/01/01 00:00:00'),
  (2, 0, '2000/01/01 00:00:00'),
  (3, 0, '2000/01/01 00:00:00'),
  (4, 0, '2000/01/01 00:00:00'),
  (5, 0, '2000/01/01 00:00:00'),
  (6, 0, '2000/01/01 00:00:00'),
  (7, 0, '2000/01/01 00:00:00');
