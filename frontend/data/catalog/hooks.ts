import {
  infiniteQueryOptions,
  keepPreviousData,
  queryOptions,
  useInfiniteQuery,
  useMutation,
  useQuery,
} from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import { isPresentId, type MaybeId } from "@/data/ids";
import { useInvalidatingMutation } from "@/data/mutations";
import { idQuery, nextPageByCount, pagedQuery, PICKER_PAGE_SIZE } from "@/data/queries";
import {
  categoryKeys,
  comboItemKeys,
  itemKeys,
  itemKindKeys,
  itemModifierKeys,
  priceListKeys,
  shopProductKeys,
  variantGroupKeys,
} from "./keys";
import {
  activateItem,
  batchInsertItems,
  createCategory,
  createItem,
  createPriceList,
  createVariantGroup,
  deactivateItem,
  deleteCategory,
  deleteVariantGroup,
  getBusinessItems,
  getBusinessItemsPage,
  getCategories,
  getComboComponents,
  getItemKinds,
  getItemVariantGroups,
  getPriceLists,
  getShopProductsPage,
  getVariantGroups,
  searchShopProducts,
  updateCategory,
  updatePriceList,
  updateVariantGroup,
  uploadItemImage,
  upsertItem,
} from "./service";
import type {
  BatchInsertParams,
  BusinessItemsPageParams,
  ItemSaveInput,
  ShopCategoryFilter,
  VariantGroupInput,
  VariantGroupUpdateInput,
} from "./types";

const BUSINESS_ITEMS_FRESH_MS = 5 * 60 * 1000;

export function shopProductsInfiniteQuery(
  client: BackendClient,
  shopId: MaybeId,
  category: ShopCategoryFilter,
  search: string,
  pageSize = 50,
) {
  return infiniteQueryOptions({
    queryKey: shopProductKeys.paginated(shopId ?? 0, category, search),
    queryFn: ({ pageParam }) =>
      getShopProductsPage(client, {
        shopId: Number(shopId),
        page: pageParam,
        pageSize,
        search,
        categoryId: category,
      }),
    initialPageParam: 1,
    getNextPageParam: nextPageByCount,
    enabled: isPresentId(shopId),
  });
}

export function useShopProductsInfinite(
  client: BackendClient,
  shopId: MaybeId,
  category: ShopCategoryFilter,
  search: string,
  pageSize = 50,
) {
  return useInfiniteQuery(shopProductsInfiniteQuery(client, shopId, category, search, pageSize));
}

export function shopProductSearchQuery(
  client: BackendClient,
  shopId: MaybeId,
  query: string,
  enabled = true,
) {
  return queryOptions({
    queryKey: shopProductKeys.search(shopId ?? 0, query),
    queryFn: () => searchShopProducts(client, { shopId: Number(shopId), searchQuery: query }),
    enabled: isPresentId(shopId) && enabled,
  });
}

export function useShopProductSearch(
  client: BackendClient,
  shopId: MaybeId,
  query: string,
  enabled = true,
) {
  return useQuery(shopProductSearchQuery(client, shopId, query, enabled));
}

export function itemKindsQuery(client: BackendClient) {
  return queryOptions({ queryKey: itemKindKeys.list, queryFn: () => getItemKinds(client) });
}

export function useItemKinds(client: BackendClient) {
  return useQuery(itemKindsQuery(client));
}

export function businessItemsQuery(client: BackendClient, businessId: MaybeId) {
  return queryOptions({
    queryKey: itemKeys.filter({ businessId }),
    queryFn: () => getBusinessItems(client, Number(businessId)),
    enabled: isPresentId(businessId),
    staleTime: BUSINESS_ITEMS_FRESH_MS,
  });
}

export function useBusinessItems(client: BackendClient, businessId: MaybeId) {
  return useQuery(businessItemsQuery(client, businessId));
}

export function businessItemsPageQuery(client: BackendClient, params: BusinessItemsPageParams) {
  return queryOptions({
    queryKey: itemKeys.paginated(params),
    queryFn: () => getBusinessItemsPage(client, params),
    enabled: isPresentId(params.businessId),
    placeholderData: keepPreviousData,
  });
}

export function useBusinessItemsPage(client: BackendClient, params: BusinessItemsPageParams) {
  return useQuery(businessItemsPageQuery(client, params));
}

// The business's items whose name holds the text, by name, page by
// page: what the stock pickers offer.
export function businessItemsSearchQuery(
  client: BackendClient,
  businessId: MaybeId,
  search: string,
  pageSize = PICKER_PAGE_SIZE,
) {
  return pagedQuery(
    itemKeys.search(businessId ?? 0, search),
    (page) =>
      getBusinessItemsPage(client, {
        businessId: Number(businessId),
        page,
        pageSize,
        search,
        searchNameOnly: true,
        sortBy: "name",
        sortDirection: "asc",
      }),
    isPresentId(businessId),
  );
}

export function useBusinessItemsSearch(client: BackendClient, businessId: MaybeId, search: string) {
  return useInfiniteQuery(businessItemsSearchQuery(client, businessId, search));
}

export const comboComponentsQuery = idQuery(comboItemKeys.list, getComboComponents);

export function useComboComponents(client: BackendClient, comboItemId: MaybeId) {
  return useQuery(comboComponentsQuery(client, comboItemId));
}

export const itemVariantGroupsQuery = idQuery(itemModifierKeys.list, getItemVariantGroups);

export function useItemVariantGroups(client: BackendClient, itemId: MaybeId) {
  return useQuery(itemVariantGroupsQuery(client, itemId));
}

export const priceListsQuery = idQuery(priceListKeys.list, getPriceLists);

export function usePriceLists(client: BackendClient, businessId: MaybeId) {
  return useQuery(priceListsQuery(client, businessId));
}

export function categoriesQuery(client: BackendClient, businessId: MaybeId) {
  return queryOptions({
    queryKey: categoryKeys.filter({ businessId }),
    queryFn: () => getCategories(client, Number(businessId)),
    enabled: isPresentId(businessId),
  });
}

export function useCategories(client: BackendClient, businessId: MaybeId) {
  return useQuery(categoriesQuery(client, businessId));
}

export const variantGroupsQuery = idQuery(variantGroupKeys.list, getVariantGroups);

export function useVariantGroups(client: BackendClient, businessId: MaybeId) {
  return useQuery(variantGroupsQuery(client, businessId));
}

export function useUpsertItem(client: BackendClient) {
  return useInvalidatingMutation(
    (input: ItemSaveInput) => upsertItem(client, input),
    [itemKeys.list, itemModifierKeys.all, comboItemKeys.all],
  );
}

export function useCreateItem(client: BackendClient) {
  return useInvalidatingMutation(
    (input: ItemSaveInput) => createItem(client, input),
    [itemKeys.list, itemModifierKeys.all, comboItemKeys.all],
  );
}

export function useDeactivateItem(client: BackendClient) {
  return useInvalidatingMutation(
    (itemId: number) => deactivateItem(client, itemId),
    [itemKeys.list],
  );
}

export function useActivateItem(client: BackendClient) {
  return useInvalidatingMutation((itemId: number) => activateItem(client, itemId), [itemKeys.list]);
}

export function useUploadItemImage(client: BackendClient) {
  return useMutation({
    mutationFn: ({ file, trace }: { file: Blob; trace: { businessId: number; itemId: number } }) =>
      uploadItemImage(client, file, trace),
  });
}

export function useBatchInsertItems(client: BackendClient) {
  return useInvalidatingMutation(
    (params: BatchInsertParams) => batchInsertItems(client, params),
    [itemKeys.list, shopProductKeys.all],
  );
}

export function useCreatePriceList(client: BackendClient) {
  return useInvalidatingMutation(
    (params: { businessId: number; name: string }) => createPriceList(client, params),
    [priceListKeys.all],
  );
}

export function useUpdatePriceList(client: BackendClient) {
  return useInvalidatingMutation(
    (params: { id: number; name: string }) => updatePriceList(client, params),
    [priceListKeys.all],
  );
}

export function useCreateCategory(client: BackendClient) {
  return useInvalidatingMutation(
    (params: { businessId: number; name: string }) => createCategory(client, params),
    [categoryKeys.all],
  );
}

export function useUpdateCategory(client: BackendClient) {
  return useInvalidatingMutation(
    (params: { id: number; name: string }) => updateCategory(client, params),
    [categoryKeys.all],
  );
}

export function useDeleteCategory(client: BackendClient) {
  return useInvalidatingMutation(
    (categoryId: number) => deleteCategory(client, categoryId),
    [categoryKeys.all],
  );
}

export function useCreateVariantGroup(client: BackendClient) {
  return useInvalidatingMutation(
    (input: VariantGroupInput) => createVariantGroup(client, input),
    [variantGroupKeys.all],
  );
}

export function useUpdateVariantGroup(client: BackendClient) {
  return useInvalidatingMutation(
    (input: VariantGroupUpdateInput) => updateVariantGroup(client, input),
    [variantGroupKeys.all],
  );
}

export function useDeleteVariantGroup(client: BackendClient) {
  return useInvalidatingMutation(
    (params: { id: number }) => deleteVariantGroup(client, params),
    [variantGroupKeys.all],
  );
}
