export const branchKeys = {
  all: ["branches"] as const,
  // The id as a number, so "7" and 7 share one cache entry.
  withShops: (businessId: number | string) =>
    [...branchKeys.all, "with-shops", Number(businessId)] as const,
};
