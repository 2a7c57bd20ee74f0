import { queryOptions, useQuery } from "@tanstack/react-query";
import type { BackendClient } from "@/data/client";
import type { MaybeId } from "@/data/ids";
import { inventoryKeys } from "@/data/inventory/keys";
import { useInvalidatingMutation } from "@/data/mutations";
import { idQuery } from "@/data/queries";
import { shiftKeys } from "./keys";
import {
  closeShift,
  createCashMovement,
  createShift,
  getActiveShift,
  getShiftActiveCurrencies,
  getShiftDetail,
  listCashMovements,
  listShifts,
} from "./service";
import type {
  CashMovementFilters,
  CashMovementRequest,
  CloseShiftRequest,
  OpenShiftRequest,
  ShiftListFilters,
} from "./types";

export const activeShiftQuery = idQuery(shiftKeys.openShift, getActiveShift);

export function useActiveShift(client: BackendClient, terminalId: MaybeId) {
  return useQuery(activeShiftQuery(client, terminalId));
}

export function shiftsQuery(client: BackendClient, filters: ShiftListFilters) {
  return queryOptions({
    queryKey: shiftKeys.list(filters),
    queryFn: () => listShifts(client, filters),
  });
}

export function useShifts(client: BackendClient, filters: ShiftListFilters) {
  return useQuery(shiftsQuery(client, filters));
}

export function cashMovementsQuery(client: BackendClient, filters: CashMovementFilters) {
  return queryOptions({
    queryKey: shiftKeys.movements(filters),
    queryFn: () => listCashMovements(client, filters),
  });
}

export function useCashMovements(client: BackendClient, filters: CashMovementFilters) {
  return useQuery(cashMovementsQuery(client, filters));
}

export const shiftDetailQuery = idQuery(shiftKeys.detail, getShiftDetail);

export function useShiftDetail(client: BackendClient, shiftId: MaybeId) {
  return useQuery(shiftDetailQuery(client, shiftId));
}

export const shiftActiveCurrenciesQuery = idQuery(
  shiftKeys.activeCurrencies,
  getShiftActiveCurrencies,
);

export function useShiftActiveCurrencies(client: BackendClient, shiftId: MaybeId) {
  return useQuery(shiftActiveCurrenciesQuery(client, shiftId));
}

export function useCreateShift(client: BackendClient) {
  return useInvalidatingMutation(
    (request: OpenShiftRequest) => createShift(client, request),
    (request) => [shiftKeys.openShift(request.terminalId)],
  );
}

// The close resolves only once the open-shift queries on screen have refetched, so what
// follows the close (the guard, the window) sees the shift gone.
export function useCloseShift(client: BackendClient) {
  return useInvalidatingMutation(
    (request: CloseShiftRequest) => closeShift(client, request),
    [shiftKeys.openShifts, inventoryKeys.activities],
  );
}

export function useCreateCashMovement(client: BackendClient) {
  return useInvalidatingMutation(
    (request: CashMovementRequest) => createCashMovement(client, request),
    (request) => [shiftKeys.activeCurrencies(request.shiftId), shiftKeys.detail(request.shiftId)],
  );
}
