/**
 * The one limit of every wait in the journeys for a condition: text on the page, a port that
 * opens, a print job that reaches the spool. The program, its web process, Chromium and the test
 * backend share the cores with the rest of `make test`, so the limit holds on a loaded two-core
 * machine; a wait ends as soon as its condition holds, so only a failing journey pays for it.
 */
export const CONDITION_LIMIT_MS = 30_000;

/** A journey's own limit (and its hooks'): room for several of those waits in a row. */
export const JOURNEY_LIMIT_MS = 180_000;
