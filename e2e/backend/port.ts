/**
 * The loopback port of the demo backend: where `make run` starts it, the address the front end
 * is built with when no backend is configured (scripts/backend-settings.sh reads it from
 * here), and the session journeys' backend.
 */
export const STAND_IN_PORT = 54321;
export const STAND_IN_ORIGIN = `http://127.0.0.1:${STAND_IN_PORT}`;
