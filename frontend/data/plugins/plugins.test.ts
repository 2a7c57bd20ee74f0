import { describe } from "vitest";
import { asRead, records } from "@/test/backend-records";
import {
  createServiceBackend,
  itFailsWithTheBackendError,
  itMakesKeys,
  itMakesQueries,
  itRefreshes,
  itSendsEachCase,
  type ServiceCase,
} from "@/test/service-cases";
import {
  businessModulesQuery,
  businessPluginSubscriptionsQuery,
  globalPluginsQuery,
  useSetPluginSubscription,
  useUpsertBusinessModule,
} from "./hooks";
import { integrationKeys } from "./keys";
import * as plugins from "./service";

const UPSERT_RETURNING = "resolution=merge-duplicates, return=representation";

const backend = createServiceBackend();
const { client } = backend;

const cases: ServiceCase[] = [
  [
    "the active global catalogs",
    (c) => plugins.getGlobalPlugins(c),
    [{ body: [records.globalPlugin({ id: 1 })] }],
    [{ call: "GET GlobalPlugin?select=*&is_active=eq.true&order=id.asc" }],
    [asRead(records.globalPlugin({ id: 1 }))],
  ],
  [
    "a business's subscriptions",
    (c) => plugins.getBusinessPluginSubscriptions(c, 7),
    [{ body: [] }],
    [{ call: "GET BusinessPluginSubscription?select=*&business_id=eq.7" }],
    [],
  ],
  [
    "subscribing lands on the business and plugin pair",
    (c) => plugins.setPluginSubscription(c, { businessId: 7, pluginId: 1, active: true }),
    [{ body: { business_id: 7, plugin_id: 1 } }],
    [
      {
        call: "POST BusinessPluginSubscription?on_conflict=business_id,plugin_id&select=*",
        body: { business_id: 7, plugin_id: 1 },
        prefer: UPSERT_RETURNING,
        single: true,
      },
    ],
    { business_id: 7, plugin_id: 1 },
  ],
  [
    "unsubscribing deletes the row and yields none",
    (c) => plugins.setPluginSubscription(c, { businessId: 7, pluginId: 1, active: false }),
    [{}],
    [{ call: "DELETE BusinessPluginSubscription?business_id=eq.7&plugin_id=eq.1" }],
    null,
  ],
  [
    "a business's modules",
    (c) => plugins.getBusinessModules(c, 7),
    [{ body: [] }],
    [{ call: "GET BusinessModule?select=*&business_id=eq.7" }],
    [],
  ],
  [
    "a module saved without settings stores an empty object, on the business and code pair",
    (c) =>
      plugins.upsertBusinessModule(c, {
        businessId: 7,
        pluginCode: "TABLE_MANAGEMENT",
        isActive: true,
      }),
    [{ body: records.businessModule({ business_id: 7 }) }],
    [
      {
        call: "POST BusinessModule?on_conflict=business_id,plugin_code&select=*",
        body: { business_id: 7, plugin_code: "TABLE_MANAGEMENT", is_active: true, settings: {} },
        prefer: UPSERT_RETURNING,
        single: true,
      },
    ],
    asRead(records.businessModule({ business_id: 7 })),
  ],
  [
    "a module with its settings",
    (c) =>
      plugins.upsertBusinessModule(c, {
        businessId: 7,
        pluginCode: "TABLE_MANAGEMENT",
        isActive: false,
        settings: { zones: 2 },
      }),
    [{ body: records.businessModule({ is_active: false, settings: { zones: 2 } }) }],
    [
      {
        call: "POST BusinessModule?on_conflict=business_id,plugin_code&select=*",
        body: {
          business_id: 7,
          plugin_code: "TABLE_MANAGEMENT",
          is_active: false,
          settings: { zones: 2 },
        },
        prefer: UPSERT_RETURNING,
        single: true,
      },
    ],
  ],
];

describe("plugin services", () => {
  itSendsEachCase(backend, cases);
  itFailsWithTheBackendError(backend, cases);
});

describe("plugin keys and queries", () => {
  itMakesKeys([
    [integrationKeys.all, ["integrations"]],
    [integrationKeys.plugins, ["integrations", "plugins"]],
    [integrationKeys.business(7), ["integrations", "business", 7]],
    [integrationKeys.businessModules(7), ["integrations", "business-modules", 7]],
  ]);

  itMakesQueries([
    [globalPluginsQuery(client), ["integrations", "plugins"], undefined],
    [businessPluginSubscriptionsQuery(client, 7), ["integrations", "business", 7], true],
    [businessPluginSubscriptionsQuery(client, null), ["integrations", "business", 0], false],
    [businessModulesQuery(client, 7), ["integrations", "business-modules", 7], true],
  ]);
});

describe("plugin mutations refresh", () => {
  const seeded = [
    integrationKeys.plugins,
    integrationKeys.business(7),
    integrationKeys.business(8),
    integrationKeys.businessModules(7),
  ];
  const ok = [{ body: {} }];
  itRefreshes(backend, seeded, [
    [
      "a subscription",
      () => useSetPluginSubscription(client),
      { businessId: 7, pluginId: 1, active: false },
      ok,
      [seeded[1]],
    ],
    [
      "a module",
      () => useUpsertBusinessModule(client),
      { businessId: 7, pluginCode: "TABLE_MANAGEMENT", isActive: true },
      [{ body: records.businessModule() }],
      [seeded[3]],
    ],
  ]);
});
