import js from "@eslint/js";
import { createTypeScriptImportResolver } from "eslint-import-resolver-typescript";
import importX from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// The front end's folders, top-down. `main.tsx` starts `app/`, the composition layer, which
// alone knows every screen. Below it the subsystems, which reach one another only through
// the other's public entry (`index.ts`: "@/pos", never "@/pos/cart-store"). Below them the
// shared layers: `data/` and `ui/` import no subsystem (and `ui/` no data either), and
// `bridge/` imports nothing of ours. The rules match the file an import resolves to, so an
// alias, a relative path or a re-export cannot step around them; `no-cycle` keeps the whole
// picture free of loops.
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

const folder = (name) => `./frontend/${name}`;

const zones = [
  {
    target: folder("bridge"),
    from: "./frontend",
    except: ["./bridge"],
    message: "The bridge client stands alone: it imports nothing of the front end.",
  },
  {
    target: folder("data"),
    from: [...subsystems, "app", "ui"].map(folder),
    message: "The data layer is shared: it imports no subsystem and no UI.",
  },
  {
    target: folder("ui"),
    from: [...subsystems, "app", "data"].map(folder),
    message: "The UI kit holds no business logic: it imports no data layer and no subsystem.",
  },
  // The composition layer reaches the subsystems the same way they reach one another.
  ...[...subsystems, "app"].flatMap((name) =>
    subsystems
      .filter((other) => other !== name)
      .map((other) => ({
        target: folder(name),
        from: folder(other),
        except: ["./index.ts"],
        message: "Reach another subsystem through its public entry (its index.ts) only.",
      })),
  ),
  {
    target: ["bridge", "data", "ui", ...subsystems].map(folder),
    from: folder("app"),
    message: "Only main.tsx starts the composition layer; a subsystem exports its screens.",
  },
];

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
  {
    files: ["frontend/**/*.{ts,tsx}"],
    plugins: { "import-x": importX },
    settings: {
      // The TypeScript files are read, so that a cycle through them is seen.
      ...importX.flatConfigs.typescript.settings,
      "import-x/resolver-next": [createTypeScriptImportResolver({ project: "tsconfig.json" })],
    },
    rules: { "import-x/no-cycle": ["error", { includeTypes: true }] },
  },
  {
    // Tests may reach into the files they test; the shared test set-up starts the whole app.
    files: ["frontend/**/*.{ts,tsx}"],
    ignores: ["frontend/**/*.test.{ts,tsx}", "frontend/test/**"],
    rules: {
      "import-x/no-restricted-paths": ["error", { basePath: import.meta.dirname, zones }],
    },
  },
  {
    // Sonner arrives after the first paint; a static import anywhere else would put it back
    // into the start-up script.
    files: ["frontend/**/*.{ts,tsx}"],
    ignores: [
      "frontend/**/*.test.{ts,tsx}",
      "frontend/**/test-support.tsx",
      "frontend/test/**",
      "frontend/ui/toaster.tsx",
    ],
    rules: {
      "@typescript-eslint/no-restricted-imports": [
        "error",
        {
          paths: [
            {
              name: "sonner",
              allowTypeImports: true,
              message: "Raise toasts through @/ui/toast.",
            },
          ],
        },
      ],
    },
  },
);
