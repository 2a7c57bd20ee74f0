// The built front end in dist/ (scripts/build-frontend.sh), which the browser journeys serve
// and the program embeds. Its backend address is the demo stand-in's on loopback unless .env
// (or .env.production) configures a backend; the session journeys, which only ever touch
// loopback, must not run against such a build.
import { readFileSync } from "node:fs";
import path from "node:path";

const repositoryRoot = path.resolve(import.meta.dirname, "..");
export const distDir = path.join(repositoryRoot, "dist");

/** The backend address the front end is built with when none is configured. */
export { STAND_IN_ORIGIN, STAND_IN_PORT } from "./backend/port";

/** Whether the build talks to a configured backend instead of the stand-in (as backend-settings.sh decides). */
export function buildUsesConfiguredBackend(): boolean {
  return [".env", ".env.production"].some((name) => {
    try {
      return /^VITE_SUPABASE_URL=/m.test(readFileSync(path.join(repositoryRoot, name), "utf8"));
    } catch {
      return false;
    }
  });
}
