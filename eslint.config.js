import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// Front-end folders are subsystems; shared code flows one way. `data/` and `ui/` are shared
// and import no subsystem (and `ui/` no data either); `bridge/` imports nothing of ours. A
// subsystem reaches another only through that subsystem's public entry ("@/pos"), never
// into its files ("@/pos/cart-store").
const subsystems = [
  "session",
  "pos",
  "printing",
  "shifts",
  "orders",
  "catalog",
  "inventory",
  "backoffice",
];

const restrict = (files, groups, message) => ({
  files,
  ignores: ["frontend/**/*.test.{ts,tsx}", "frontend/test/**"],
  rules: {
    "no-restricted-imports": ["error", { patterns: [{ group: groups, message }] }],
  },
});

export default tseslint.config(
  { ignores: ["dist", "build*", "node_modules", "assets"] },
  {
    files: ["**/*.{ts,tsx}"],
    extends: [js.configs.recommended, ...tseslint.configs.strict],
    languageOptions: { ecmaVersion: 2022, globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", ignoreRestSiblings: true },
      ],
    },
  },
  restrict(
    ["frontend/bridge/**"],
    ["@/*"],
    "The bridge client stands alone: it imports nothing of the front end.",
  ),
  restrict(
    ["frontend/data/**"],
    subsystems.flatMap((name) => [`@/${name}`, `@/${name}/*`]).concat(["@/ui", "@/ui/*"]),
    "The data layer is shared: it imports no subsystem and no UI.",
  ),
  restrict(
    ["frontend/ui/**"],
    subsystems.flatMap((name) => [`@/${name}`, `@/${name}/*`]).concat(["@/data", "@/data/*"]),
    "The UI kit holds no business logic: it imports no data layer and no subsystem.",
  ),
  ...subsystems.map((name) =>
    restrict(
      [`frontend/${name}/**`],
      subsystems
        .filter((other) => other !== name)
        .map((other) => `@/${other}/*`)
        .concat(["@/app", "@/app/*"]),
      "Reach another subsystem through its public entry only; never the composition layer.",
    ),
  ),
);
